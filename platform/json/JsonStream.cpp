// Reading JSON text with simdjson's on-demand parser: cursors over the text, the tree
// parser, and the entry points that read records straight from a text.
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <simdjson.h>

#include "platform/json/RecordJson.h"

namespace platform::json {

namespace od = simdjson::ondemand;

namespace detail {

// The document being read, shared by every cursor into it.
struct Stream {
    // Reads from the Session's buffer, so the Session has to outlive the cursors into it.
    od::document doc;
    const char* text = nullptr;  // the caller's first byte inside the padded copy
    std::size_t size = 0;
    // Set before the exception leaves, so that Cursor::Broken can tell a failed parser from a
    // value that was merely refused.
    bool broken = false;

    [[noreturn]] void Fail(simdjson::error_code error) { Fail(simdjson::error_message(error)); }
    [[noreturn]] void Fail(std::string_view problem) {
        broken = true;
        std::string detail = "malformed JSON";
        const char* at = nullptr;
        // The offset counts from the caller's first byte, not from the added bracket. A location
        // outside the caller's text is left out of the message.
        if (doc.current_location().get(at) == simdjson::SUCCESS && at >= text && at <= text + size) {
            detail += " at byte ";
            detail += std::to_string(at - text);
        }
        detail += ": ";
        detail += problem;
        throw JsonError("", std::move(detail));
    }

    static od::value& Of(Cursor& c);
    static Stream& Owner(Cursor& c);
    static void Point(Cursor& c, Slot& slot) {
        // Cursor's methods look at tree_ first, so a cursor that stood on a tree before must let
        // go of it.
        c.tree_ = nullptr;
        c.slot_ = &slot;
    }
};

// Where a cursor's value lives: in the array or object cursor that reached it (the
// parser's element or member result, made in place: gcc copies these small structures
// through the stack in a way that stalls loads, so they are never copied).
struct Slot {
    // Points into storage that the next step overwrites, so the value is good until its array or
    // object cursor moves on.
    od::value* value = nullptr;
    Stream* stream = nullptr;
};

// For cursors on a text only: slot_ is followed without a check.
od::value& Stream::Of(Cursor& c) { return *c.slot_->value; }
Stream& Stream::Owner(Cursor& c) { return *c.slot_->stream; }

}  // namespace detail

namespace {

using detail::Slot;
using detail::Stream;

static_assert(sizeof(od::value) <= 24 && alignof(od::value) <= 8);
static_assert(std::is_trivially_copyable_v<od::value> && std::is_trivially_destructible_v<od::value>);
static_assert(sizeof(od::array_iterator) <= 24 && std::is_trivially_copyable_v<od::array_iterator>);
static_assert(sizeof(od::object_iterator) <= 24 && std::is_trivially_copyable_v<od::object_iterator>);
static_assert(std::is_trivially_destructible_v<od::array_iterator> &&
              std::is_trivially_destructible_v<od::object_iterator>);

// An array or object cursor's storage: where it is, where it ends, and the slot of the
// element or member it is at.
template <class I, class R>
struct Walk {
    I at, end;
    Slot slot;
    // Raw bytes, so that each step can construct the parser's result right here instead of
    // assigning a copy.
    alignas(R) unsigned char item[sizeof(R)];
};
using ArrayWalk = Walk<od::array_iterator, simdjson::simdjson_result<od::value>>;
using ObjectWalk = Walk<od::object_iterator, simdjson::simdjson_result<od::field>>;
// The walks are constructed inside the raw_ bytes of ArrayCursor and ObjectCursor, so they must
// not outgrow the room there.
static_assert(sizeof(ArrayWalk) <= 112 && sizeof(ObjectWalk) <= 112);
// The next step constructs its result over the last one without destroying it, which is right only
// while these types need no destructor.
static_assert(std::is_trivially_destructible_v<simdjson::simdjson_result<od::field>> &&
              std::is_trivially_destructible_v<simdjson::simdjson_result<od::value>>);

// Reaches the walk that a cursor's constructor made in its raw bytes; launder is what makes the
// byte pointer usable for that object.
template <class W>
W& WalkIn(unsigned char* raw) {
    return *std::launder(reinterpret_cast<W*>(raw));
}

Value::Type NumberScalar(Stream& s, od::value& v, Scalar& out) {
    std::string_view token = v.raw_json_token();
    // The raw token can run on over the blanks behind the number, and the check below has to see
    // the number alone.
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' ||
                              token.back() == '\r'))
        token.remove_suffix(1);
    // The parser calls a value a number by its first character, so something like 12x gets this
    // far and has to be refused here.
    if (!IsJsonNumber(token)) s.Fail(simdjson::NUMBER_ERROR);
    // A view of the number as written, inside the Session's buffer.
    out.text = token;
    out.type = NumberType(token, out.integer, out.unsignedInteger);
    return out.type;
}

// Must leave the value unread, because Build asks for the type first and reads the value
// afterwards.
Value::Type TypeOf(Stream& s, od::value& v) {
    od::json_type t{};
    if (auto e = v.type().get(t)) s.Fail(e);
    switch (t) {
    case od::json_type::array: return Value::Type::Array;
    case od::json_type::object: return Value::Type::Object;
    case od::json_type::string: return Value::Type::String;
    case od::json_type::boolean: return Value::Type::Boolean;
    case od::json_type::null: return Value::Type::Null;
    case od::json_type::number: {
        // Telling Integer, Unsigned and Float apart takes a look at the whole token; the scalar
        // filled on the way is not needed.
        Scalar ignored;
        return NumberScalar(s, v, ignored);
    }
    }
    // Reached when the parser reports a type outside the six above; Fail does not return.
    s.Fail(simdjson::TAPE_ERROR);
}

Value Build(Cursor& c, std::size_t depth, ReadContext& ctx) {
    const Value::Type type = c.Type();
    if (type == Value::Type::Array || type == Value::Type::Object) {
        // The outermost container has depth 0, so kMaxDepth nested ones pass and one more is
        // refused, before recursion can exhaust the call stack.
        if (depth >= kMaxDepth) ReadContext::TooDeep();
        // One cursor serves all children. A child is built completely before Next points the
        // cursor at the following one, as the parser moves forward through the text.
        Cursor item;
        if (type == Value::Type::Array) {
            Value v = Value::MakeArray();
            ArrayCursor array(c, ctx);
            while (array.Next(item)) v.Items().push_back(Build(item, depth + 1, ctx));
            return v;
        }
        Value v = Value::MakeObject();
        ObjectCursor object(c, ctx);
        std::string_view key;
        while (object.Next(key, item)) {
            // Keys and items grow together, so the same index belongs to both; repeated names are
            // kept in text order.
            v.Keys().emplace_back(key);
            v.Items().push_back(Build(item, depth + 1, ctx));
        }
        return v;
    }
    const Scalar s = c.ReadScalar();
    switch (s.type) {
    case Value::Type::Boolean: return Value::MakeBool(s.boolean);
    case Value::Type::Integer:
    case Value::Type::Unsigned:
    // The number is handed on as its text, so 1.50 does not become 1.5 here.
    case Value::Type::Float: return Value::MakeNumber(std::string(s.text));
    case Value::Type::String: return Value::MakeString(std::string(s.text));
    default: return Value();
    }
}

// Small documents reuse one parser and buffer per thread; larger ones get their own,
// freed when read, so a big reply does not keep several times its size in memory.
constexpr std::size_t kReusedUpTo = std::size_t{1} << 20;

// The busy flag marks a Session at work. A second read started on the same thread meanwhile would
// overwrite the text under the first one's cursors, so it gets its own parser and buffer.
struct Workspace {
    od::parser parser;
    std::vector<char> buffer;
    bool busy = false;
};

Workspace& ThreadWorkspace() {
    thread_local Workspace workspace;
    return workspace;
}

// One read of a text. The text is copied with the padding the parser needs, inside
// "[" and "]" so that a document that is a bare text or number is an array element
// like any other value.
class Session {
public:
    explicit Session(std::string_view text) {
        // The two added bytes are the brackets: the text 5 is stored as [5], length 3, with the
        // padding after it.
        const std::size_t length = text.size() + 2;
        const std::size_t capacity = length + simdjson::SIMDJSON_PADDING;
        char* buffer = nullptr;
        od::parser* parser = nullptr;
        Workspace& ws = ThreadWorkspace();
        if (text.size() <= kReusedUpTo && !ws.busy) {
            lease_.workspace = &ws;
            ws.busy = true;
            // The buffer grows but is not shrunk, so later reads on this thread seldom allocate.
            if (ws.buffer.size() < capacity) ws.buffer.resize(capacity);
            buffer = ws.buffer.data();
            parser = &ws.parser;
        } else {
            ownBuffer_.reset(new char[capacity]);
            ownParser_ = std::make_unique<od::parser>();
            buffer = ownBuffer_.get();
            parser = ownParser_.get();
        }
        buffer[0] = '[';
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!text.empty()) std::memcpy(buffer + 1, text.data(), text.size());
        buffer[length - 1] = ']';
        // The parser may read past the end, and a reused buffer can still hold the tail of an
        // earlier, longer text there.
        std::memset(buffer + length, 0, simdjson::SIMDJSON_PADDING);
        // Skips the added bracket, so positions in error messages match the caller's text.
        stream_.text = buffer + 1;
        stream_.size = text.size();
        if (auto e = parser->iterate(buffer, length, capacity).get(stream_.doc)) {
            stream_.broken = true;
            // Thrown directly, without a position: Stream::Fail would ask a document that was not
            // set up.
            throw JsonError("", std::string("malformed JSON: ") + simdjson::error_message(e));
        }
    }
    // stream_, root_ and the cursors hold addresses inside this object, so it must not be copied.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The document's one value.
    Cursor Root() {
        od::array wrapper;
        if (auto e = stream_.doc.get_array().get(wrapper)) stream_.Fail(e);
        if (auto e = wrapper.begin().get(at_)) stream_.Fail(e);
        if (auto e = wrapper.end().get(end_)) stream_.Fail(e);
        // An empty or blank text becomes an empty array and is an error, not null.
        if (!(at_ != end_)) throw JsonError("", "malformed JSON: the text holds no value");
        root_.stream = &stream_;
        // Constructed in the Session itself because the root cursor points at it for as long as
        // the value is being read.
        auto* result = new (rootValue_) simdjson::simdjson_result<od::value>(*at_);
        if (auto e = result->error()) stream_.Fail(e);
        root_.value = &result->value_unsafe();
        Cursor c;
        Stream::Point(c, root_);
        return c;
    }

    // After the value: nothing but blanks may follow.
    void Finish() {
        // Steps past the value, skipping whatever part of it the reader left unread.
        ++at_;
        if (at_ != end_) {
            // With the text 1,2 the added array has a second element. If that element is itself
            // malformed, its own error is reported first.
            od::value next;
            if (auto e = (*at_).get(next)) stream_.Fail(e);
            stream_.Fail("more than one value");
        }
        // A text such as 1][2 closes the added bracket itself, so the array ends normally with
        // tokens left over. A location that can still be read gives them away.
        const char* rest = nullptr;
        if (stream_.doc.current_location().get(rest) == simdjson::SUCCESS) stream_.Fail("text after the value");
    }

    // Cursors from the pass before are void afterwards; Root must be called again.
    void Rewind() { stream_.doc.rewind(); }

private:
    Stream stream_;
    Slot root_;
    alignas(simdjson::simdjson_result<od::value>) unsigned char rootValue_[sizeof(simdjson::simdjson_result<od::value>)];
    // Kept after Root, so that Finish can go on from the document's value.
    od::array_iterator at_, end_;
    // Gives the thread's workspace back, also when the constructor throws.
    struct Lease {
        // Stays null when the Session has its own buffer, and then there is nothing to give back.
        Workspace* workspace = nullptr;
        Lease() = default;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() {
            if (workspace) workspace->busy = false;
        }
    } lease_;
    std::unique_ptr<char[]> ownBuffer_;
    std::unique_ptr<od::parser> ownParser_;
};

}  // namespace

// ---- Cursor ----

Value::Type Cursor::Type() {
    // A cursor stands on a finished tree, on a place in the text or, before it is pointed
    // anywhere, on nothing, which reads as null.
    if (tree_) return tree_->GetType();
    if (!slot_) return Value::Type::Null;
    return TypeOf(*slot_->stream, *slot_->value);
}

bool Cursor::IsNull() {
    if (tree_) return tree_->IsNull();
    if (!slot_) return true;
    bool null = false;
    if (auto e = slot_->value->is_null().get(null)) slot_->stream->Fail(e);
    return null;
}

// For an array or object just the type is returned, with the contents left unread, so the caller
// can still walk it or report it.
Scalar Cursor::StreamScalar() {
    Scalar s;
    if (!slot_) return s;
    Stream& st = *slot_->stream;
    od::value& v = *slot_->value;
    od::json_type t{};
    if (auto e = v.type().get(t)) st.Fail(e);
    switch (t) {
    case od::json_type::null: {
        bool null = false;
        if (auto e = v.is_null().get(null)) st.Fail(e);
        // The parser names the type by the first letter, so a misspelt null has to be caught here.
        if (!null) st.Fail(simdjson::N_ATOM_ERROR);
        break;
    }
    case od::json_type::boolean:
        s.type = Value::Type::Boolean;
        if (auto e = v.get_bool().get(s.boolean)) st.Fail(e);
        break;
    case od::json_type::number: NumberScalar(st, v, s); break;
    case od::json_type::string:
        s.type = Value::Type::String;
        // The text has its escapes resolved and lives in the parser's string buffer. It must be
        // copied to outlast the Session, and the parser allows it to be read once.
        if (auto e = v.get_string().get(s.text)) st.Fail(e);
        break;
    case od::json_type::array: s.type = Value::Type::Array; break;
    case od::json_type::object: s.type = Value::Type::Object; break;
    }
    return s;
}

Value Cursor::ReadTree() {
    if (tree_) return *tree_;
    // A new context, and depth counted from 0 at this value, however deep it lies in the document.
    ReadContext ctx;
    return Build(*this, 0, ctx);
}

bool Cursor::Broken() const { return slot_ && slot_->stream->broken; }

// ---- Arrays and objects ----

ArrayCursor::ArrayCursor(Cursor& array, ReadContext& ctx) {
    if (array.tree_) {
        if (array.tree_->GetType() != Value::Type::Array) ctx.WrongType("array", *array.tree_);
        tree_ = array.tree_;
        return;
    }
    Stream& stream = Stream::Owner(array);
    od::array a;
    if (auto e = Stream::Of(array).get_array().get(a)) {
        // Asking for the wrong type does not consume the value, so its real type can still be
        // named. Other errors mean malformed text.
        if (e == simdjson::INCORRECT_TYPE) ctx.WrongType("array", array.Type());
        stream.Fail(e);
    }
    // Element cursors point into this storage, so the ArrayCursor has to stay in place while they
    // are used.
    auto& walk = *new (raw_) ArrayWalk();
    walk.slot.stream = &stream;
    if (auto e = a.begin().get(walk.at)) stream.Fail(e);
    if (auto e = a.end().get(walk.end)) stream.Fail(e);
}

bool ArrayCursor::Next(Cursor& element) {
    if (tree_) {
        if (index_ >= tree_->Items().size()) return false;
        element = Cursor(tree_->Items()[index_++]);
        return true;
    }
    auto& walk = WalkIn<ArrayWalk>(raw_);
    if (!walk.slot.stream) return false;
    // The step is put off until the next call, because moving on skips what the caller left unread
    // and ends the life of the current element.
    if (started_) ++walk.at;
    started_ = true;
    if (!(walk.at != walk.end)) return false;
    // Dereferenced once per step, as this is where the parser reads the element; the result
    // replaces the one before it.
    auto* result = new (walk.item) simdjson::simdjson_result<od::value>(*walk.at);
    if (auto e = result->error()) walk.slot.stream->Fail(e);
    walk.slot.value = &result->value_unsafe();
    Stream::Point(element, walk.slot);
    return true;
}

ObjectCursor::ObjectCursor(Cursor& object, ReadContext& ctx) {
    if (object.tree_) {
        if (object.tree_->GetType() != Value::Type::Object) ctx.WrongType("object", *object.tree_);
        tree_ = object.tree_;
        return;
    }
    // From here on the steps match those of ArrayCursor, with fields in place of elements.
    Stream& stream = Stream::Owner(object);
    od::object o;
    if (auto e = Stream::Of(object).get_object().get(o)) {
        if (e == simdjson::INCORRECT_TYPE) ctx.WrongType("object", object.Type());
        stream.Fail(e);
    }
    auto& walk = *new (raw_) ObjectWalk();
    walk.slot.stream = &stream;
    if (auto e = o.begin().get(walk.at)) stream.Fail(e);
    if (auto e = o.end().get(walk.end)) stream.Fail(e);
}

bool ObjectCursor::Next(std::string_view& key, Cursor& value) {
    if (tree_) {
        if (index_ >= tree_->Keys().size()) return false;
        key = tree_->Keys()[index_];
        value = Cursor(tree_->Items()[index_++]);
        return true;
    }
    auto& walk = WalkIn<ObjectWalk>(raw_);
    if (!walk.slot.stream) return false;
    if (started_) ++walk.at;
    started_ = true;
    if (!(walk.at != walk.end)) return false;
    auto* result = new (walk.item) simdjson::simdjson_result<od::field>(*walk.at);
    if (auto e = result->error()) walk.slot.stream->Fail(e);
    od::field& f = result->value_unsafe();
    // Escapes are resolved, so a name written with an escaped letter compares equal to the plain
    // one. The key has to be taken before the value, as the parser reads forward.
    if (auto e = f.unescaped_key().get(key)) walk.slot.stream->Fail(e);
    walk.slot.value = &f.value();
    Stream::Point(value, walk.slot);
    return true;
}

// ---- Whole texts ----

Value Parse(std::string_view text) {
    Session session(text);
    Cursor root = session.Root();
    ReadContext ctx;
    Value tree = Build(root, 0, ctx);
    // Errors come to light only where the parser has read, so the end of the text is checked once
    // the tree is complete.
    session.Finish();
    return tree;
}

namespace detail {

void ReadDocument(std::string_view text, ReadFn read, void* out) {
    Session session(text);
    Cursor root = session.Root();
    ReadContext ctx;
    read(root, out, ctx);
    // This can throw after read has filled out, so after an exception out may already hold new
    // data.
    session.Finish();
}

// An exact name beats one that differs in case, wherever it stands: for the key id, an object with
// ID 1 and then id 2 reads 2. Among equal names the first one counts.
bool ReadDocumentMember(std::string_view text, std::string_view key, ReadFn read, void* out) {
    Session session(text);
    ReadContext ctx;
    std::size_t candidate = 0;
    bool folded = false;
    {
        Cursor root = session.Root();
        ObjectCursor object(root, ctx);
        std::string_view name;
        Cursor value;
        for (std::size_t index = 0; object.Next(name, value); ++index) {
            if (name == key) {
                read(value, out, ctx);
                // Returns without Finish, so what follows the member is not checked.
                return true;
            }
            if (!folded && EqualsIgnoreCase(name, key)) {
                // Only the position is noted, since the value cannot be read later once the walk
                // has moved past it.
                folded = true;
                candidate = index;
            }
        }
    }
    // The whole object has been walked without a match, and out has not been touched.
    if (!folded) return false;
    // No exact key: the first that differs only in case, on a second pass.
    session.Rewind();
    Cursor root = session.Root();
    ObjectCursor object(root, ctx);
    std::string_view name;
    Cursor value;
    for (std::size_t index = 0; object.Next(name, value); ++index) {
        // The same text yields its members in the same order, so the position is enough and no
        // name is compared again.
        if (index == candidate) {
            read(value, out, ctx);
            return true;
        }
    }
    return false;
}

}  // namespace detail

}  // namespace platform::json
