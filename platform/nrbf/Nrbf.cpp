/*
 * Converts between a byte stream of serialised object records and a tree of Object values. Reader
 * walks the bytes once from front to back, building objects and noting references, and fills those
 * references in after the end record. Writer does the reverse: header, library records, the root
 * class with its nested objects inline, then the end record. Both follow the same field order, so
 * a change to one needs the matching change in the other. Malformed or unsupported input ends
 * reading with a FormatError that carries a byte offset.
 */
#include "platform/nrbf/Nrbf.h"

#include <map>
#include <set>

namespace platform::nrbf {

namespace {

// Record types of the format.
enum : std::uint8_t {
    // These values are the bytes found in the stream, so they must not be renumbered.
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
    kArraySingleString = 17,
    kMethodCall = 21,
    kMethodReturn = 22,
};

// Member types.
enum : std::uint8_t { kPrimitive = 0, kString = 1, kObject = 2, kSystemClass = 3, kClass = 4, kObjectArray = 5,
                      kStringArray = 6, kPrimitiveArray = 7 };
// Primitive types.
enum : std::uint8_t { kBoolean = 1, kInt32 = 8 };

// Supplies wording for error messages about record types that the reader turns down.
std::string RecordName(std::uint8_t t) {
    switch (t) {
    case kHeader: return "a second stream header";
    case kSystemClassWithMembers: return "a system class without member types";
    case kClassWithMembers: return "a class without member types";
    case kBinaryArray: return "an array";
    case kMemberPrimitiveTyped: return "a typed primitive value";
    case kObjectNullMultiple256:
    case kObjectNullMultiple: return "a run of nulls";
    case kArraySinglePrimitive: return "an array of primitives";
    case kArraySingleObject: return "an array of objects";
    case kArraySingleString: return "an array of texts";
    case kMethodCall: return "a method call";
    case kMethodReturn: return "a method return";
    default: return "an unknown record";
    }
}

std::string TypeName(std::uint8_t binaryType) {
    switch (binaryType) {
    case kObject: return "an untyped object";
    case kObjectArray: return "an array of objects";
    case kStringArray: return "an array of texts";
    case kPrimitiveArray: return "an array of primitives";
    default: return "an unknown kind";
    }
}

// Decodes each sequence in order to reject more than bad bit patterns: overlong forms, surrogates
// and values above 0x10FFFF fail as well. An empty text is valid.
bool ValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            // ASCII bytes stand alone and skip the checks on continuation bytes. The lead bytes
            // 0xC0 and 0xC1 fit no range below, since they could only start overlong forms.
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3, cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and its continuation bytes must all fit in what remains; a lead byte at
        // the very end fails here before s[i + k] is read.
        if (s.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // E0 80 80, for example, passes the bit checks but decodes to 0, which is below 0x800 and
        // therefore overlong.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

// kind decides which other field is filled: primitive for primitives, className for both class
// kinds, neither for texts.
struct MemberType {
    std::uint8_t kind = 0;
    std::uint8_t primitive = 0;
    std::string className;  // for classes
};

// Layout of a class, shared by every object that refers back to it. names and types run in
// parallel, so entry i of both describes member i.
struct ClassMeta {
    std::string name;
    std::string library;
    std::vector<std::string> names;
    std::vector<MemberType> types;
};

// Holds the position and all tables for a single pass, so one instance serves one call of Run.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const ReadLimits& limits) : bytes_(bytes), limits_(limits) {}

    std::shared_ptr<const Object> Run() {
        if (U8() != kHeader) Fail(0, "not a serialised object stream (no stream header)");
        std::int32_t rootId = I32();
        I32();  // header id
        std::int32_t major = I32();
        std::int32_t minor = I32();
        // Both version numbers have been read by now, so going back 8 bytes points the error at
        // the first of them.
        if (major != 1 || minor != 0)
            Fail(pos_ - 8, "format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
        while (true) {
            // Remembers where the record starts, because the position has moved on by the time an
            // error is reported.
            std::size_t at = pos_;
            CountRecord(at);
            std::uint8_t t = U8();
            if (t == kMessageEnd) break;
            if (t == kLibrary)
                ReadLibrary();
            else if (t == kClassWithMembersAndTypes || t == kSystemClassWithMembersAndTypes || t == kClassWithId)
                ReadClass(t, at, 0);
            else if (t == kObjectString)
                ReadString();
            else
                Unsupported(t, at);
        }
        if (pos_ != bytes_.size())
            Fail(pos_, std::to_string(bytes_.size() - pos_) + " bytes follow the end of the stream");
        // References are resolved only now because a text may appear in the stream after the
        // member that refers to it.
        for (const auto& f : fixups_) {
            auto s = strings_.find(f.id);
            if (s != strings_.end()) {
                f.object->members[f.index].value = s->second;
            } else if (objects_.count(f.id)) {
                Fail(f.offset, "member " + f.object->members[f.index].name +
                                   " refers to another class object, which these records never do");
            } else {
                Fail(f.offset, "member " + f.object->members[f.index].name + " refers to object " +
                                   std::to_string(f.id) + ", which the stream does not hold");
            }
        }
        // The root is looked up by the id from the header, not by position, so it need not be the
        // first class record. Offset 1 in the error is where that id is stored, just after the
        // header's type byte.
        auto root = objects_.find(rootId);
        if (root == objects_.end())
            Fail(1, "the root object " + std::to_string(rootId) + " is not a class object of the stream");
        return root->second;
    }

private:
    // A reference still to be filled in. The raw pointer stays valid because objects_ keeps the
    // object alive until reading ends, and the index holds because the member list is sized once,
    // before its values are read.
    struct Fixup {
        Object* object;
        std::size_t index;
        std::int32_t id;
        std::size_t offset;
    };

    [[noreturn]] void Fail(std::size_t at, const std::string& problem) const { throw FormatError(at, problem); }
    [[noreturn]] void Unsupported(std::uint8_t t, std::size_t at) const {
        Fail(at, "record type " + std::to_string(t) + " (" + RecordName(t) + ") is not supported here");
    }

    void Need(std::size_t n) const {
        // pos_ never exceeds the size, so the subtraction cannot wrap, whereas pos_ + n could
        // overflow for a huge n.
        if (bytes_.size() - pos_ < n) Fail(pos_, "the stream ends early (truncated)");
    }
    std::uint8_t U8() {
        Need(1);
        return bytes_[pos_++];
    }
    std::int32_t I32() {
        Need(4);
        std::uint32_t v = 0;
        // Assembles the number from its lowest byte upwards, independent of the machine's byte
        // order: 2C 01 00 00 is 300.
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return static_cast<std::int32_t>(v);
    }
    // The length comes first, in groups of 7 bits with the lowest group first, and a set high bit
    // means another byte follows. AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
    std::string Text() {
        std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            std::uint8_t b = U8();
            // The fifth byte may supply only three more bits. This test also refuses a
            // continuation bit there, so the loop ends after at most five bytes.
            if (i == 4 && (b & 0xF8)) Fail(at, "a text length that does not fit 31 bits");
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Checked before the string is created, so a false length cannot cause a huge allocation.
        if (length > limits_.maxStringBytes)
            Fail(at, "a text of " + std::to_string(length) + " bytes, more than the " +
                         std::to_string(limits_.maxStringBytes) + " allowed");
        Need(length);
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        if (!ValidUtf8(s)) Fail(pos_, "a text that is not valid UTF-8");
        pos_ += length;
        return s;
    }
    // Called for top-level and member records alike, so the limit covers the whole stream however
    // it is nested.
    void CountRecord(std::size_t at) {
        if (++records_ > limits_.maxRecords)
            Fail(at, "more than " + std::to_string(limits_.maxRecords) + " records");
    }
    // Texts and class objects share one set of ids, which keeps every reference unambiguous.
    // Library ids are kept apart in libraries_.
    void NewId(std::int32_t id, std::size_t at) {
        if (id == 0) Fail(at, "an object id of 0");
        if (!ids_.insert(id).second) Fail(at, "object id " + std::to_string(id) + " is used twice");
    }

    void ReadLibrary() {
        std::size_t at = pos_;
        std::int32_t id = I32();
        std::string name = Text();
        if (!libraries_.emplace(id, std::move(name)).second)
            Fail(at, "library id " + std::to_string(id) + " is used twice");
    }
    // Requires the library record to come earlier in the stream; unlike object references, library
    // ids are never resolved later.
    std::string Library(std::int32_t id, std::size_t at) const {
        auto it = libraries_.find(id);
        if (it == libraries_.end()) Fail(at, "library " + std::to_string(id) + " is not declared before its use");
        return it->second;
    }

    std::string ReadString() {
        std::size_t at = pos_;
        std::int32_t id = I32();
        NewId(id, at);
        std::string s = Text();
        // Stored even when the text goes straight into a member, since later members may refer to
        // it by id. A top-level text can be reached only this way.
        strings_[id] = s;
        return s;
    }

    // Reads the id, then the layout, then the member values in layout order. The type byte has
    // already been consumed, and at points to it for error messages. Nested objects come back here
    // through ReadValue.
    std::shared_ptr<Object> ReadClass(std::uint8_t t, std::size_t at, std::size_t depth) {
        // Reading recurses for each nested object, so this limit also bounds the use of the call
        // stack.
        if (depth > limits_.maxDepth) Fail(at, "objects nested deeper than " + std::to_string(limits_.maxDepth));
        std::int32_t id = I32();
        NewId(id, at);
        const ClassMeta* meta;
        if (t == kClassWithId) {
            // Such a record borrows the layout of an earlier object: after a full record with id
            // 1, a record with id 5 and metaId 1 holds only values. metaId must name a full
            // record, because only those are entered in metas_.
            std::int32_t metaId = I32();
            auto it = metas_.find(metaId);
            if (it == metas_.end()) Fail(at, "class record " + std::to_string(metaId) + " is not in the stream before");
            meta = &it->second;
        } else {
            ClassMeta m;
            m.name = Text();
            std::size_t countAt = pos_;
            std::int32_t count = I32();
            // The negative case is tested first, since the cast would turn it into a huge number.
            // The limit also bounds the loop and the lists that follow.
            if (count < 0 || static_cast<std::size_t>(count) > limits_.maxMembers)
                Fail(countAt, "a class with " + std::to_string(count) + " members");
            std::set<std::string> seen;
            for (std::int32_t i = 0; i < count; ++i) {
                std::size_t nameAt = pos_;
                m.names.push_back(Text());
                if (!seen.insert(m.names.back()).second) Fail(nameAt, "member " + m.names.back() + " appears twice");
            }
            m.types.resize(m.names.size());
            // The stream lists all the kinds first and only then the details for them, which is
            // why two loops are needed.
            for (auto& type : m.types) {
                std::size_t typeAt = pos_;
                type.kind = U8();
                if (type.kind != kPrimitive && type.kind != kString && type.kind != kSystemClass && type.kind != kClass)
                    Fail(typeAt, "member type " + std::to_string(type.kind) + " (" + TypeName(type.kind) +
                                     ") is not supported here");
            }
            for (auto& type : m.types) {
                if (type.kind == kPrimitive) {
                    std::size_t primAt = pos_;
                    type.primitive = U8();
                    if (type.primitive != kBoolean && type.primitive != kInt32)
                        Fail(primAt, "primitive type " + std::to_string(type.primitive) +
                                         " is not supported here (only flags and 32-bit integers)");
                } else if (type.kind == kSystemClass) {
                    type.className = Text();
                } else if (type.kind == kClass) {
                    type.className = Text();
                    std::size_t libAt = pos_;
                    // The result is dropped on purpose: the call consumes the id and checks that
                    // the library is declared.
                    Library(I32(), libAt);
                }
            }
            // A system class has no library id in the stream, so its library name stays empty.
            if (t == kClassWithMembersAndTypes) {
                std::size_t libAt = pos_;
                m.library = Library(I32(), libAt);
            }
            // Entries of a std::map do not move on insertion, so this pointer survives the layouts
            // that nested objects add while the values are read.
            meta = &metas_.emplace(id, std::move(m)).first->second;
        }
        auto object = std::make_shared<Object>();
        object->className = meta->name;
        object->libraryName = meta->library;
        object->members.resize(meta->names.size());
        // Registered before its values are read, so the object is owned by the table by the time a
        // fixup stores a raw pointer to it.
        objects_[id] = object;
        for (std::size_t i = 0; i < meta->names.size(); ++i) {
            object->members[i].name = meta->names[i];
            ReadValue(*object, i, meta->types[i], depth);
        }
        return object;
    }

    // Primitives stand in the stream as bare bytes, because their type is known from the layout.
    // Other values are full records with their own type byte.
    void ReadValue(Object& object, std::size_t index, const MemberType& type, std::size_t depth) {
        Member& member = object.members[index];
        if (type.kind == kPrimitive) {
            std::size_t at = pos_;
            if (type.primitive == kBoolean) {
                std::uint8_t b = U8();
                if (b > 1) Fail(at, "member " + member.name + " holds the flag value " + std::to_string(b));
                // Assigned as a bool, not as a number, so that the writer can later tell a flag
                // from an integer.
                member.value = b == 1;
            } else {
                member.value = I32();
            }
            return;
        }
        while (true) {
            std::size_t at = pos_;
            CountRecord(at);
            std::uint8_t t = U8();
            // Library records may stand in front of the value. They are taken in and the loop goes
            // on to the record that holds the value itself.
            if (t == kLibrary) {
                ReadLibrary();
                continue;
            }
            if (t == kObjectNull) {
                member.value = Null{};
            } else if (t == kMemberReference) {
                std::int32_t id = I32();
                // The value is left open until the end of the stream; the offset is kept so that
                // an unresolved id can be reported at its place.
                fixups_.push_back({&object, index, id, at});
            } else if (t == kObjectString) {
                if (type.kind != kString) Fail(at, "member " + member.name + " is declared a class but holds a text");
                member.value = ReadString();
            } else if (t == kClassWithMembersAndTypes || t == kSystemClassWithMembersAndTypes || t == kClassWithId) {
                // Tested before the nested object is read, so a text member never starts a
                // recursion.
                if (type.kind == kString) Fail(at, "member " + member.name + " is declared a text but holds an object");
                auto nested = ReadClass(t, at, depth + 1);
                // The class name is known only once the nested record has been read, hence the
                // check afterwards.
                if (nested->className != type.className)
                    Fail(at, "member " + member.name + " is declared " + type.className + " but holds " +
                                 nested->className);
                member.value = std::shared_ptr<const Object>(nested);
            } else {
                Unsupported(t, at);
            }
            return;
        }
    }

    // Only a view: the caller's bytes must stay in place until Run returns.
    std::span<const std::uint8_t> bytes_;
    ReadLimits limits_;
    std::size_t pos_ = 0;
    std::size_t records_ = 0;
    std::map<std::int32_t, std::string> libraries_;
    std::map<std::int32_t, ClassMeta> metas_;
    std::map<std::int32_t, std::shared_ptr<Object>> objects_;
    std::map<std::int32_t, std::string> strings_;
    // Ids of all texts and class objects so far, used only to detect duplicates.
    std::set<std::int32_t> ids_;
    std::vector<Fixup> fixups_;
};

// Collects output and ids for a single stream; Run moves the buffer out, so each stream needs a
// new instance.
class Writer {
public:
    std::vector<std::uint8_t> Run(const Object& root) {
        U8(kHeader);
        I32(1);   // root id
        I32(-1);  // header id
        I32(1);
        I32(0);
        // Id 1 is taken by the root, as announced in the header, so numbering goes on from 2.
        nextId_ = 2;
        // All library records precede the first class record, because a class may name only
        // libraries that are already declared.
        CollectLibraries(root);
        WriteClass(root, 1);
        U8(kMessageEnd);
        return std::move(out_);
    }

private:
    void U8(std::uint8_t b) { out_.push_back(b); }
    void I32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    // Inverse of the reader's Text: 300 is written as AC 02. The do-while form makes an empty text
    // produce its single zero length byte.
    void Text(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            U8(n ? b | 0x80 : b);
        } while (n);
        out_.insert(out_.end(), s.begin(), s.end());
    }

    void CollectLibraries(const Object& o) {
        // Each library gets one record however many classes use it. An empty name marks a system
        // class and gets none.
        if (!o.libraryName.empty() && !libraryIds_.count(o.libraryName)) {
            std::int32_t id = nextId_++;
            libraryIds_[o.libraryName] = id;
            U8(kLibrary);
            I32(id);
            Text(o.libraryName);
        }
        for (const auto& m : o.members)
            if (auto p = std::get_if<std::shared_ptr<const Object>>(&m.value); p && *p) CollectLibraries(**p);
    }

    // Always writes the full layout, never a back reference to an earlier one. The order is id,
    // name, member count, names, kinds, details, library id and then values, as ReadClass expects.
    void WriteClass(const Object& o, std::int32_t id) {
        bool system = o.libraryName.empty();
        U8(system ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
        I32(id);
        Text(o.className);
        I32(static_cast<std::int32_t>(o.members.size()));
        for (const auto& m : o.members) Text(m.name);
        // Returns null both for other kinds of value and for an empty pointer, so an empty pointer
        // ends up written as a null record.
        auto nested = [](const Member& m) -> const Object* {
            auto p = std::get_if<std::shared_ptr<const Object>>(&m.value);
            return p ? p->get() : nullptr;
        };
        // Nulls are declared as texts, since they carry no class name that could be declared.
        for (const auto& m : o.members) {
            if (std::holds_alternative<bool>(m.value) || std::holds_alternative<std::int32_t>(m.value))
                U8(kPrimitive);
            else if (const Object* n = nested(m))
                U8(n->libraryName.empty() ? kSystemClass : kClass);
            else
                U8(kString);
        }
        // Texts and nulls add nothing here, because their kind has no further details.
        for (const auto& m : o.members) {
            if (std::holds_alternative<bool>(m.value)) {
                U8(kBoolean);
            } else if (std::holds_alternative<std::int32_t>(m.value)) {
                U8(kInt32);
            } else if (const Object* n = nested(m)) {
                Text(n->className);
                if (!n->libraryName.empty()) I32(libraryIds_.at(n->libraryName));
            }
        }
        if (!system) I32(libraryIds_.at(o.libraryName));
        for (const auto& m : o.members) {
            if (auto b = std::get_if<bool>(&m.value)) {
                U8(*b ? 1 : 0);
            } else if (auto i = std::get_if<std::int32_t>(&m.value)) {
                I32(*i);
            } else if (auto s = std::get_if<std::string>(&m.value)) {
                // Equal texts are stored once: the first gets an id and its content, and later
                // ones become references to that id.
                auto seen = stringIds_.find(*s);
                if (seen != stringIds_.end()) {
                    U8(kMemberReference);
                    I32(seen->second);
                } else {
                    std::int32_t sid = nextId_++;
                    stringIds_[*s] = sid;
                    U8(kObjectString);
                    I32(sid);
                    Text(*s);
                }
            } else if (const Object* n = nested(m)) {
                // The id is taken before descending, so ids rise in stream order. An object held
                // by two members is written twice under different ids, because the reader accepts
                // references to texts only.
                WriteClass(*n, nextId_++);
            } else {
                U8(kObjectNull);
            }
        }
    }

    std::vector<std::uint8_t> out_;
    std::int32_t nextId_ = 1;
    std::map<std::string, std::int32_t> libraryIds_;
    std::map<std::string, std::int32_t> stringIds_;
};

}  // namespace

// Linear search for the first match. The pointer leads into members, so it is valid only while the
// object lives and its list is unchanged; a missing name gives null.
const Member* Object::Find(std::string_view name) const {
    for (const auto& m : members)
        if (m.name == name) return &m;
    return nullptr;
}

// "A.B.C" gives "C", and a name without a dot is returned whole. The result is a view into
// className, so it must not outlive the object.
std::string_view Object::ShortClassName() const {
    std::string_view n = className;
    auto dot = n.rfind('.');
    return dot == std::string_view::npos ? n : n.substr(dot + 1);
}

FormatError::FormatError(std::size_t offset, const std::string& problem)
    : std::runtime_error("at byte " + std::to_string(offset) + ": " + problem), offset_(offset) {}

// The result holds copies of all texts, so the bytes may be released afterwards.
std::shared_ptr<const Object> Read(std::span<const std::uint8_t> bytes, const ReadLimits& limits) {
    return Reader(bytes, limits).Run();
}

std::vector<std::uint8_t> Write(const Object& root) { return Writer().Run(root); }

// An enum value is represented as an object with a single integer member of this fixed name.
std::shared_ptr<const Object> EnumValue(std::string className, std::string libraryName, std::int32_t value) {
    auto o = std::make_shared<Object>();
    o->className = std::move(className);
    o->libraryName = std::move(libraryName);
    o->members.push_back({"value__", value});
    return o;
}

}  // namespace platform::nrbf
