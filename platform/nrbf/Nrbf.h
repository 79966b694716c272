#pragma once
// The .NET binary object-serialisation format (MS-NRBF), as far as plain records of
// texts, 32-bit integers, flags and enumerations need it: one object graph whose root is
// a class object, its text members as string records (a repeated text may be a reference
// to an earlier one) and enumeration members as nested class objects with one "value__".
//
// The reader never makes objects of the classes it reads: it gives the class name and the
// member values, and callers check them against the record they expect. Everything else
// the format can carry (arrays, method calls, other primitive types, references between
// class objects, members without type information) is refused, as are damaged,
// truncated and absurdly long streams; the error says what was found where.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::nrbf {

struct Object;

struct Null {
    bool operator==(const Null&) const = default;
};
// A member's value: null, a flag, a 32-bit integer, a text or a nested class object.
using Value = std::variant<Null, bool, std::int32_t, std::string, std::shared_ptr<const Object>>;

struct Member {
    std::string name;
    Value value;
};

struct Object {
    std::string className;
    // The library record's name; "" for a class of the system library.
    std::string libraryName;
    std::vector<Member> members;

    // nullptr when the object has no such member.
    const Member* Find(std::string_view name) const;
    // The name of a class without its namespace ("System.Net.Mail.MailPriority" -> "MailPriority").
    std::string_view ShortClassName() const;
};

// A stream that is not one this reader accepts. what() names the byte offset.
class FormatError : public std::runtime_error {
public:
    FormatError(std::size_t offset, const std::string& problem);
    std::size_t Offset() const { return offset_; }

private:
    std::size_t offset_;
};

struct ReadLimits {
    std::size_t maxStringBytes = 1 << 20;
    std::size_t maxMembers = 256;
    std::size_t maxDepth = 8;
    std::size_t maxRecords = 4096;
};

// Reads one object graph from the start of `bytes` up to its end record; nothing may
// follow it. Throws FormatError.
std::shared_ptr<const Object> Read(std::span<const std::uint8_t> bytes, const ReadLimits& limits = {});

// Writes `root` as a stream: header, library, the root class record with member types
// (texts as string records, equal texts as references to the first, nested objects as
// class records of the same library), end. The inverse of Read for what Read accepts.
std::vector<std::uint8_t> Write(const Object& root);

// A nested enumeration value: class `className` with the one member "value__".
std::shared_ptr<const Object> EnumValue(std::string className, std::string libraryName, std::int32_t value);

}  // namespace platform::nrbf
