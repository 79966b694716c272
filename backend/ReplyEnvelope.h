#pragma once
// Reading a backend reply: {"Version", "StatusCode", "ErrorMessage", "Result"}. A request
// whose error text is not empty failed (network, or an HTTP error status) and its text
// is not read as a reply; otherwise "Result" holds a record, a list or a bare value.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Routine.h"
#include "platform/json/ListSlices.h"
#include "platform/json/RecordJson.h"
#include "platform/web/WebRequest.h"

namespace ZAV::Integration {

class ReplyEnvelope {
public:
    // The reply of a finished request. nullopt, with `error` set, when the request's
    // error text is not empty (that text) or the reply is not a JSON object.
    static std::optional<ReplyEnvelope> FromRequest(const platform::WebRequest& request,
                                                    std::string* error = nullptr);
    // A reply text (also the text of a failed request, for callers that read its
    // "ErrorMessage"). nullopt, with `error` set, when it is not a JSON object. The
    // "Result" is only looked at here; it is read when asked for.
    static std::optional<ReplyEnvelope> FromText(std::string_view text, std::string* error = nullptr);

    // "Result" as a tree, or null when the reply has none, it is JSON null or it is
    // malformed. ResultAs reads records without this tree.
    const platform::json::Value* Result() const;
    bool HasResult() const { return hasResult_; }

    // "Result" mapped onto a record or a list of records, straight from the reply text:
    // members matched by name without regard to letter case, members the type lacks
    // ignored. nullopt when there is no "Result", or (with `error` set) when it does not
    // fit the type.
    template <class T>
    std::optional<T> ResultAs(std::string* error = nullptr) const {
        if (!hasResult_) {
            if (error) *error = "the reply has no \"Result\"";
            return std::nullopt;
        }
        try {
            std::optional<T> out(std::in_place);
            platform::json::MemberFromText(text_, "Result", *out);
            return out;
        } catch (const platform::json::JsonError& e) {
            if (error) *error = std::string("Result: ") + e.what();
            return std::nullopt;
        }
    }

    // "Result" of a reply text read as a list of records a slice per frame: the list, or
    // the refusal with the reason, that FromText and ResultAs<std::vector<T>> give for
    // the same text, without a frame that reads the whole of a long list.
    template <class T>
    static platform::Routine<platform::json::ListRead<T>> ResultListOverFrames(
        std::string text, std::size_t sliceBytes = platform::json::kListSliceBytes) {
        platform::json::ListRead<T> read;
        std::vector<T> records;
        platform::json::ListSlicesOutcome outcome = co_await platform::json::ReadListSlices(
            std::move(text), std::string("Result"), platform::json::VectorSink<T>{&records}, sliceBytes);
        read.slices = outcome.slices;
        if (outcome.malformed) {
            read.error = "the reply is not JSON: " + outcome.error;
            co_return read;
        }
        // The envelope without the list's elements: small, read at once.
        auto reply = FromText(outcome.rest, &read.error);
        if (!reply) co_return read;
        if (!outcome.sliced) {
            read.list = reply->template ResultAs<std::vector<T>>(&read.error);
            co_return read;
        }
        if (!outcome.error.empty()) {
            read.error = "Result: " + outcome.error;
            co_return read;
        }
        read.list = std::move(records);
        co_return read;
    }

    // A record read over frames.
    template <class T>
    struct RecordRead {
        std::optional<T> record;  // nullopt: refused, with the reason in error
        std::string error;
        std::size_t slices = 0;
    };

    // "Result" of a reply text read as a record whose long list `listKey` (the field's key,
    // `list` the field) is read a slice per frame, the rest of the record at once: the
    // record, or the refusal with the reason, that FromText and ResultAs<T> give.
    template <class T, class E>
    static platform::Routine<RecordRead<T>> ResultRecordOverFrames(
        std::string text, std::string listKey, std::optional<std::vector<E>> T::*list,
        std::size_t sliceBytes = platform::json::kListSliceBytes) {
        RecordRead<T> read;
        std::vector<E> elements;
        platform::json::ListSlicesOutcome outcome = co_await platform::json::ReadListSlices(
            std::move(text), std::string("Result"), platform::json::VectorSink<E>{&elements}, sliceBytes, listKey);
        read.slices = outcome.slices;
        if (outcome.sliced && outcome.malformed) {
            read.error = "the reply is not JSON: " + outcome.error;
            co_return read;
        }
        auto reply = FromText(outcome.rest, &read.error);
        if (!reply) co_return read;
        if (!outcome.sliced || outcome.error.empty()) {
            read.record = reply->template ResultAs<T>(&read.error);
            if (read.record && outcome.sliced) *read.record.*list = std::move(elements);
            co_return read;
        }
        // An element was refused: the record's first refusal in the order a reading at once
        // meets them is that one, unless another member's comes first. A list whose first
        // element is refused, in its place, shows which.
        std::string marked = outcome.rest;
        marked.insert(outcome.restListAt + 1, "0");
        auto markedReply = FromText(marked, &read.error);
        if (!markedReply) co_return read;
        std::string markedError;
        try {
            T record;
            platform::json::MemberFromText(markedReply->text_, "Result", record);
            read.error = "the reply's list marker was read";  // never: the marker is refused
        } catch (const platform::json::JsonError& e) {
            read.error = e.Path() == listKey + "[0]" ? "Result: " + outcome.error : std::string("Result: ") + e.what();
        }
        co_return read;
    }

    // A bare "Result" (an id, a text) as text; "" when there is none.
    std::string ResultText() const;
    // "ErrorMessage" as text; "" when there is none.
    std::string ErrorMessage() const;
    // The backend's refusal inside a reply (an HTTP 200 too): its "ErrorMessage", else a
    // "StatusCode" that is not a 2xx code; "" when the reply is no refusal.
    std::string Refusal() const;

    // A write's reply read as a whole before it counts as done: the request went through,
    // the reply is an envelope, it is no refusal and its "Result" is the record the write
    // gives back. nullopt, with `error` set, otherwise.
    template <class T>
    static std::optional<T> WrittenRecord(const platform::WebRequest& request, std::string* error = nullptr) {
        if (!request.Error().empty()) {
            if (error) *error = request.Error();
            return std::nullopt;
        }
        return WrittenRecordFromText<T>(request.Text(), error);
    }
    template <class T>
    static std::optional<T> WrittenRecordFromText(std::string_view text, std::string* error = nullptr) {
        auto reply = FromText(text, error);
        if (!reply) return std::nullopt;
        if (std::string refusal = reply->Refusal(); !refusal.empty()) {
            if (error) *error = refusal;
            return std::nullopt;
        }
        return reply->template ResultAs<T>(error);
    }
    // A create's reply: a written record whose "Id" names the record just stored (a
    // number above 0, or a text that is not empty). A default record, "Result": {}, is
    // what a backend sends beside its refusal, never a new record.
    template <class T>
    static std::optional<T> CreatedRecord(const platform::WebRequest& request, std::string* error = nullptr) {
        if (!request.Error().empty()) {
            if (error) *error = request.Error();
            return std::nullopt;
        }
        return CreatedRecordFromText<T>(request.Text(), error);
    }
    template <class T>
    static std::optional<T> CreatedRecordFromText(std::string_view text, std::string* error = nullptr) {
        auto record = WrittenRecordFromText<T>(text, error);
        if (record && !NamesStoredRecord(record->Id)) {
            if (error) *error = "the reply's record has no id";
            return std::nullopt;
        }
        return record;
    }
    // The same for a write whose "Result" is a bare value (an id, true): that value as
    // text; nullopt, with `error` set, when there is none, it is false or a record.
    static std::optional<std::string> WrittenValue(std::string_view text, std::string* error = nullptr);

    // The whole reply as a tree (parsed when first asked for).
    const platform::json::Value& Tree() const;

    // A member value as text: a text as it is, a number in decimal, true/false as "true"
    // and "false", null (or no value) as ""; an object or array as its compact JSON.
    static std::string AsText(const platform::json::Value* value);

private:
    template <class Id>
    static bool NamesStoredRecord(const Id& id) {
        if constexpr (std::is_arithmetic_v<Id>) return id > 0;
        else if constexpr (requires { id.has_value(); }) return id.has_value() && NamesStoredRecord(*id);
        else return !id.empty();
    }

    ReplyEnvelope() = default;
    std::string text_;
    bool hasResult_ = false;
    platform::json::Value errorMessage_;
    platform::json::Value statusCode_;
    mutable std::optional<platform::json::Value> result_;
    mutable std::optional<platform::json::Value> tree_;
};

}  // namespace ZAV::Integration
