#pragma once
// Reading a long JSON list a slice at a time, so that a reply of many megabytes is read
// over many frames with a bounded share in each, and ends with the records (and the
// refusal) that reading it at once gives.
//
// A scanner finds the list's elements a bounded number of bytes at a time (strings and
// nesting followed, nothing parsed); each slice of complete elements is then read as a
// small document of its own. What lies around the list (an envelope, blanks) is given
// back as a small text with the list replaced by "[]", to be read at once.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/json/RecordJson.h"

namespace platform::json {

// The bytes a slice scans and reads: a frame's share of a long list.
inline constexpr std::size_t kListSliceBytes = std::size_t{256} << 10;

class ListScanner {
public:
    struct Span {
        std::size_t begin = 0, end = 0;  // offsets in the text
    };

    // `member` empty: the text's root value is the list; otherwise the list is that
    // member of the root object (the exact key, else the first that differs only in
    // case, as MemberFromText finds it). The text must outlive the scanner.
    // `nested` not empty: the list is that member of the record `member` holds (a reply's
    // "Result" record and its rooms). There a second key that names the record or the
    // list in any case is not followed: the scan gives up (Ambiguous()) and the whole
    // text is to be read at once, as a record with such keys takes its own rule for them.
    ListScanner(std::string_view text, std::string_view member, std::string_view nested = {});

    static constexpr std::size_t kNoRestart = static_cast<std::size_t>(-1);
    // Scans up to `bytes` more bytes and adds the elements it completes to `found`, in
    // order. `restartAt` is set when the exact member has begun after a list of a member
    // that differs in case: the elements given before found[restartAt] (those of earlier
    // scans too) belong to that list, which is dropped. False once the whole text is
    // scanned (or proved malformed).
    bool Scan(std::size_t bytes, std::vector<Span>& found, std::size_t& restartAt);
    // After a restart: what the dropped list holds that a reading at once refuses in any
    // part of a text, even one it skips (bytes that are not UTF-8, characters a text must
    // escape); "" when nothing.
    const std::string& DroppedListFault() const { return droppedFault_; }

    // Once scanned: the text proved malformed around or between elements.
    const std::string& Error() const { return error_; }
    // Once scanned: whether the list was an array, given element by element. When not
    // (no such member, a null, another type, a root of another kind), Rest() holds the
    // whole value and reading it at once gives the outcome.
    bool ListFound() const { return chosen_ != Chosen::None; }
    // The text with the elements given replaced by nothing ("[]"), complete once scanned.
    const std::string& Rest() const { return rest_; }
    // Once scanned, when the list was found: where in Rest() its "[]" is (the offset of "[").
    std::size_t RestListAt() const { return restListAt_; }
    // A nested scan that met a second key for the record or the list (Rest() is the text).
    bool Ambiguous() const { return ambiguous_; }
    std::size_t Position() const { return pos_; }

private:
    enum class Chosen { None, Folded, Exact };
    void Fail(std::string problem);
    // One byte outside strings; false when the scan stops there.
    bool Structural(char c, std::vector<Span>& found, std::size_t& restartAt);
    void KeyEnded();
    void ListEnded(std::size_t closing);
    // A nested scan's step at a structural byte of the root object or of the record.
    bool NestedStructural(char c, bool& beginsList);
    void GiveUp();

    std::string_view text_;
    std::string member_;
    std::string nested_;
    // Nested scan: the record's keys are followed (inRecord_) at depth 2.
    bool nestedMode_ = false, inRecord_ = false, ambiguous_ = false;
    bool sawRecordKey_ = false, sawListKey_ = false;
    bool recordExpectKey_ = false, recordAwaitingValue_ = false;
    std::size_t restListAt_ = 0;
    std::size_t pos_ = 0;
    std::size_t depth_ = 0;
    bool inString_ = false;
    std::size_t stringStart_ = 0;  // the first byte after the opening quote
    bool started_ = false;         // the root value has begun
    bool rootIsList_ = false;      // root mode, or an object around the member
    bool memberMode_ = false;
    bool done_ = false;
    // Inside the root object (member mode).
    bool expectKey_ = false, awaitingValue_ = false, keyOpen_ = false;
    std::size_t keyStart_ = 0;
    bool keyExact_ = false, keyFolded_ = false;
    bool sawExact_ = false, sawFolded_ = false;
    // The list being given: its depth inside, where the element began, whether it has
    // anything in it, and whether any element came.
    bool inList_ = false;
    std::size_t listDepth_ = 0;
    std::size_t elementStart_ = 0;
    std::size_t listBegin_ = 0, listEnd_ = 0;
    std::string droppedFault_;
    bool elementHasValue_ = false;
    bool listHasElements_ = false;
    Chosen listKind_ = Chosen::None;
    Chosen chosen_ = Chosen::None;
    std::size_t restFrom_ = 0;  // the text from here on is not yet in rest_
    std::string rest_;
    std::string error_;
};

namespace detail {
using ElementFn = void (*)(Cursor&, ReadContext&, void*);
// Reads the elements `spans` of `text` (contiguous, in order) as one document, the first
// at index `firstIndex`, each with `read`. Throws JsonError with the element's path, under
// `key` when it is not empty ("Rooms[3].Id").
void ReadListElements(std::string_view text, const std::vector<ListScanner::Span>& spans, std::size_t firstIndex,
                      ElementFn read, void* sink, std::string_view key = {});
}  // namespace detail

// How a read in slices ended.
struct ListSlicesOutcome {
    // The list was read element by element; otherwise `rest` is to be read at once.
    bool sliced = false;
    // When sliced: the fault of the text around the elements, or the first element that
    // did not read ("[12].Id: expected number, got string").
    std::string error;
    // The error is a fault of the text (not of a record's fields).
    bool malformed = false;
    std::string rest;
    std::size_t restListAt = 0;  // when sliced: the offset of the list's "[" in rest
    std::size_t slices = 0;
    std::size_t elements = 0;
};

// Reads the list a slice per frame into `sink`, which gives
//   void Read(Cursor& element, ReadContext& ctx);   // one element into the next record
//   void Clear();                                   // drop what was read
//   void Reserve(std::size_t records);              // optional: room for the whole list
// The routine holds the text; a copy of the sink is read into (hold the records by
// reference). `nested`: as ListScanner takes it.
template <class Sink>
Routine<ListSlicesOutcome> ReadListSlices(std::string text, std::string member, Sink sink,
                                          std::size_t sliceBytes = kListSliceBytes, std::string nested = {}) {
    ListSlicesOutcome out;
    ListScanner scanner(text, member, nested);
    std::vector<ListScanner::Span> found, part;
    bool failed = false, reserved = false;
    // Reads elements into the sink, up to the first record that does not read.
    auto read = [&](const ListScanner::Span* first, const ListScanner::Span* last) {
        if (first == last || failed) return;
        part.assign(first, last);
        try {
            detail::ReadListElements(
                text, part, out.elements,
                [](Cursor& c, ReadContext& ctx, void* s) { static_cast<Sink*>(s)->Read(c, ctx); }, &sink, nested);
            out.elements += part.size();
            if (!reserved) {
                // Room for the whole list at once, guessed from the first slice, so the
                // records are not moved again in a later frame.
                reserved = true;
                if constexpr (requires { sink.Reserve(std::size_t{}); }) {
                    const double share = static_cast<double>(text.size()) / static_cast<double>(scanner.Position());
                    sink.Reserve(static_cast<std::size_t>(static_cast<double>(out.elements) * share * 1.25) + 1);
                }
            }
        } catch (const JsonError& e) {
            out.error = e.what();
            out.malformed = e.Path().empty();
            failed = true;
        }
    };
    for (bool more = true; more;) {
        std::size_t restartAt = ListScanner::kNoRestart;
        found.clear();
        more = scanner.Scan(sliceBytes, found, restartAt);
        if (restartAt == ListScanner::kNoRestart) {
            read(found.data(), found.data() + found.size());
        } else {
            // The list read so far is dropped: only what a first pass refuses counts.
            sink.Clear();
            out.elements = 0;
            reserved = false;
            out.error.clear();
            out.malformed = false;
            failed = false;
            if (!scanner.DroppedListFault().empty()) {
                out.error = scanner.DroppedListFault();
                out.malformed = true;
                failed = true;
            }
            read(found.data() + restartAt, found.data() + found.size());
        }
        ++out.slices;
        if (more) co_await WaitForNextFrame{};
    }
    out.sliced = scanner.ListFound();
    if (!scanner.Error().empty()) {
        out.sliced = true;
        out.error = scanner.Error();
        out.malformed = true;
    }
    out.rest = scanner.Rest();
    out.restListAt = scanner.RestListAt();
    co_return out;
}

// A list of records read over frames.
template <class T>
struct ListRead {
    std::optional<std::vector<T>> list;  // nullopt: refused, with the reason in error
    std::string error;
    std::size_t slices = 0;
};

template <class T>
struct VectorSink {
    std::vector<T>* out;
    void Read(Cursor& c, ReadContext& ctx) { detail::ReadFresh<T>(c, out->emplace_back(), ctx); }
    void Clear() { out->clear(); }
    void Reserve(std::size_t n) { out->reserve(n); }
};

// A text whose root value is a list of records, read as ListFromText reads it (a null
// as an empty list), a slice per frame.
template <class T>
Routine<ListRead<T>> ListFromTextOverFrames(std::string text, std::size_t sliceBytes = kListSliceBytes) {
    ListRead<T> read;
    std::vector<T> records;
    ListSlicesOutcome outcome = co_await ReadListSlices(std::move(text), std::string(), VectorSink<T>{&records}, sliceBytes);
    read.slices = outcome.slices;
    if (!outcome.sliced) {
        read.list = TryFromText<std::vector<T>>(outcome.rest, &read.error);
        co_return read;
    }
    std::string error = outcome.error;
    // Blanks only around the list.
    if (error.empty()) {
        try {
            (void)Parse(outcome.rest);
        } catch (const JsonError& e) {
            error = e.what();
        }
    }
    if (!error.empty()) {
        read.error = std::move(error);
        co_return read;
    }
    read.list = std::move(records);
    co_return read;
}

}  // namespace platform::json
