// The serialised-object reader and writer, against a stream laid out byte by byte after
// the published format, and the streams it must refuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/nrbf/Nrbf.h"

using platform::nrbf::FormatError;
using platform::nrbf::Object;

namespace {

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& b, std::initializer_list<int> bytes) {
    for (int x : bytes) b.push_back(static_cast<std::uint8_t>(x));
}
// Lowest byte first: 587 is 0x024B and gives 4B 02 00 00. The cast to unsigned makes the shift
// well defined for -1, which gives four FF bytes.
void Int(Bytes& b, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}
// Holds for texts under 128 bytes only: a set high bit in the length byte announces a further
// length byte.
void Text(Bytes& b, const std::string& s) {
    b.push_back(static_cast<std::uint8_t>(s.size()));  // short texts: one length byte
    b.insert(b.end(), s.begin(), s.end());
}

// An account record as a .NET program writes it: header, library, the class with its
// member types, the texts as string records, the second empty text as a reference to
// the first, end.
struct Fixture {
    Bytes bytes;
    std::size_t userString = 0;  // offset of the "_user" value record
    std::size_t passValue = 0;   // offset of the reference
    std::size_t types = 0;       // offset of the member-type bytes
    // Offset of the primitive type of "_port", the first of four such bytes; the library id
    // follows them, at this offset + 4.
    std::size_t portPrimitive = 0;
};

// The order of the writes is the layout of the stream. Each offset is taken just before its bytes
// are written, and the damage cases count from these offsets, so a change here has to be followed
// there.
Fixture Account() {
    Fixture f;
    Bytes& b = f.bytes;
    Append(b, {0x00});  // header
    Int(b, 1);          // root id
    Int(b, -1);
    // The major version, at offset 9: one record byte and two numbers of four bytes come before
    // it. The minor version follows.
    Int(b, 1);
    Int(b, 0);
    Append(b, {0x0C});  // library
    Int(b, 2);
    Text(b, "Shop");
    Append(b, {0x05});  // class with members and types
    Int(b, 1);
    Text(b, "SMTPServer");
    Int(b, 8);
    for (const char* n : {"_name", "_host", "_port", "_enableSSL", "_user", "_pass", "_useDefaultCredentials", "_timeout"})
        Text(b, n);
    f.types = b.size();
    // One byte per member, in the order of the names: 1 for a text, 0 for a primitive.
    Append(b, {1, 1, 0, 0, 1, 1, 0, 0});  // string, string, primitive, primitive, ...
    f.portPrimitive = b.size();
    // Only the four primitive members have an entry here: "_port", "_enableSSL",
    // "_useDefaultCredentials" and "_timeout".
    Append(b, {8, 1, 1, 8});  // Int32, Boolean, Boolean, Int32
    Int(b, 2);                // library id
    // From here on the values stand in member order. A text is a record with an id of its own,
    // while numbers and flags are bare bytes without a record.
    Append(b, {0x06});
    Int(b, 3);
    Text(b, "Shop");
    Append(b, {0x06});
    Int(b, 4);
    Text(b, "smtp.shop.test");
    Int(b, 587);
    Append(b, {0x01});
    f.userString = b.size();
    Append(b, {0x06});
    Int(b, 5);
    Text(b, "");
    f.passValue = b.size();
    // "_pass" is empty like "_user", so it only points to text 5.
    Append(b, {0x09});
    Int(b, 5);
    Append(b, {0x00});
    Int(b, 100000);
    Append(b, {0x0B});
    return f;
}

// Turns a refusal into its message. The text for a successful read contains none of the reasons
// looked for, so a stream accepted by mistake fails the check; an exception of another type passes
// through and fails the test.
std::string ReadError(const Bytes& b) {
    try {
        platform::nrbf::Read(b);
    } catch (const FormatError& e) {
        return e.what();
    }
    return "(read without error)";
}

}  // namespace

TEST(Nrbf, ReadsARecordAndWritesTheSameBytes) {
    Fixture f = Account();
    auto root = platform::nrbf::Read(f.bytes);
    EXPECT_EQ(root->className, "SMTPServer");
    EXPECT_EQ(root->libraryName, "Shop");
    ASSERT_EQ(root->members.size(), 8u);
    // std::get throws when the member holds another type, so these lines check the type along with
    // the value.
    EXPECT_EQ(std::get<std::string>(root->Find("_host")->value), "smtp.shop.test");
    EXPECT_EQ(std::get<std::int32_t>(root->Find("_port")->value), 587);
    EXPECT_EQ(std::get<bool>(root->Find("_enableSSL")->value), true);
    EXPECT_EQ(std::get<std::string>(root->Find("_pass")->value), "") << "the reference resolves to the text";
    EXPECT_EQ(std::get<std::int32_t>(root->Find("_timeout")->value), 100000);
    // Equal bytes bind the writer to the same numbering of ids and to writing the second empty
    // text as a reference.
    EXPECT_EQ(platform::nrbf::Write(*root), f.bytes);
}

TEST(Nrbf, WritesNestedEnumerationsAndLongTextsThatReadBack) {
    Object o;
    o.className = "MailTemplate";
    o.libraryName = "Shop";
    // Two groups reach only to 16383, so 70000 needs the third.
    std::string body(70000, 'x');  // a length of three 7-bit groups
    body += "ğüşİöç";
    o.members = {{"_body", body},
                 {"_cc", std::string()},
                 {"_bcc", std::string()},
                 {"_missing", platform::nrbf::Null{}},
                 {"_priority", platform::nrbf::EnumValue("System.Net.Mail.MailPriority", "System", 2)}};
    auto back = platform::nrbf::Read(platform::nrbf::Write(o));
    EXPECT_EQ(std::get<std::string>(back->Find("_body")->value), body);
    EXPECT_EQ(std::get<std::string>(back->Find("_bcc")->value), "");
    EXPECT_TRUE(std::holds_alternative<platform::nrbf::Null>(back->Find("_missing")->value));
    // An enumeration comes back as a nested object whose number sits in the member "value__"; the
    // short name is the part after the last dot.
    const auto& priority = std::get<std::shared_ptr<const Object>>(back->Find("_priority")->value);
    EXPECT_EQ(priority->ShortClassName(), "MailPriority");
    EXPECT_EQ(priority->libraryName, "System");
    EXPECT_EQ(std::get<std::int32_t>(priority->Find("value__")->value), 2);
}

TEST(Nrbf, RefusesDamagedForeignAndAbsurdStreams) {
    const Fixture f = Account();
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    // Overwrites bytes in place, so the length and the later offsets stay as they were.
    auto with = [&](std::size_t at, std::initializer_list<int> replacement) {
        Bytes b = f.bytes;
        std::size_t i = at;
        for (int x : replacement) b[i++] = static_cast<std::uint8_t>(x);
        return b;
    };
    // Pushes the rest of the stream back, which lets a length grow by further bytes.
    auto inserted = [&](std::size_t at, std::initializer_list<int> extra) {
        Bytes b = f.bytes;
        Bytes add;
        Append(add, extra);
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), add.begin(), add.end());
        return b;
    };
    Bytes trailing = f.bytes;
    trailing.push_back(0);
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes version = with(9, {2});
    // userString + 5 is the length byte of the empty text, after one record byte and a four-byte
    // id. Overwritten with FF it goes on into the next byte, 09, and gives 127 + 9 * 128 = 1279,
    // more than the stream has left. FF FF FF inserted before the old 00 gives 2097151, over the
    // limit. userString - 1 is the "_enableSSL" flag, and userString - 18 the second letter of the
    // host, where C3 must not be followed by 28.
    const Case cases[] = {
        {"another file format", png, "no stream header"},
        {"bytes after the end", trailing, "follow the end"},
        {"another format version", version, "version 2.0"},
        {"a text longer than the stream", with(f.userString + 5, {0xFF}), "truncated"},
        {"a text length over the limit", inserted(f.userString + 5, {0xFF, 0xFF, 0xFF}), "allowed"},
        {"a length over 31 bits", inserted(f.userString + 5, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), "31 bits"},
        {"an array record", with(f.userString, {0x07}), "array"},
        {"a method call", with(f.userString, {0x15}), "method call"},
        {"an untyped member", with(f.types, {2}), "untyped object"},
        {"a floating-point member", with(f.portPrimitive, {6}), "primitive type 6"},
        {"a flag that is no flag", with(f.userString - 1, {0x05}), "flag value 5"},
        {"a reference to nothing", with(f.passValue + 1, {0x63}), "does not hold"},
        {"an object id used twice", with(f.userString + 1, {0x04}), "used twice"},
        {"a library used before it is declared", with(f.portPrimitive + 4, {0x07}), "not declared"},
        {"a text that is no UTF-8", with(f.userString - 18, {0xC3, 0x28}), "UTF-8"},
    };
    for (const auto& c : cases) {
        std::string error = ReadError(c.bytes);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    // Every cut-off stream is refused, whatever record it ends in.
    for (std::size_t n = 0; n < f.bytes.size(); ++n) {
        // Runs from the empty stream up to the one that lacks only its end record.
        Bytes cut(f.bytes.begin(), f.bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_NE(ReadError(cut).find("truncated"), std::string::npos) << "cut at " << n << ": " << ReadError(cut);
    }
}

// Damage anywhere gives a clean refusal or a record, never a crash or a hang.
TEST(Nrbf, SurvivesEveryDamagedByte) {
    const Fixture f = Account();
    for (std::size_t i = 0; i < f.bytes.size(); ++i)
        for (int value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            Bytes b = f.bytes;
            b[i] = static_cast<std::uint8_t>(value);
            // Either outcome is fine, as some values leave the stream readable or even unchanged.
            // Only FormatError is caught, so an exception of another type fails the test.
            try {
                platform::nrbf::Read(b);
            } catch (const FormatError&) {
            }
        }
}

TEST(Nrbf, RefusesDeepNestingAndTooManyRecords) {
    auto nested = std::make_shared<Object>();
    nested->className = "Leaf";
    nested->libraryName = "Shop";
    nested->members.push_back({"value__", 1});
    // Each turn wraps the object so far in a new parent, so the leaf ends up under twelve levels.
    for (int depth = 0; depth < 12; ++depth) {
        auto parent = std::make_shared<Object>();
        parent->className = "Level" + std::to_string(depth);
        parent->libraryName = "Shop";
        parent->members.push_back({"child", std::shared_ptr<const Object>(nested)});
        nested = parent;
    }
    // Write runs before the try block in ReadError, so the writer has to accept this depth and the
    // refusal has to come from the reader.
    EXPECT_NE(ReadError(platform::nrbf::Write(*nested)).find("deeper"), std::string::npos);

    Object many;
    many.className = "Many";
    // The 200 texts all differ, so none can be written as a reference to an earlier one, and the
    // stream is sure to pass the limit of 100.
    for (int i = 0; i < 200; ++i) many.members.push_back({"m" + std::to_string(i), std::to_string(i)});
    platform::nrbf::ReadLimits limits;
    limits.maxRecords = 100;
    try {
        platform::nrbf::Read(platform::nrbf::Write(many), limits);
        // Reached only when Read returns, which would otherwise let the test pass without a check.
        ADD_FAILURE() << "read too many records";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("more than 100 records"), std::string::npos) << e.what();
    }
}
