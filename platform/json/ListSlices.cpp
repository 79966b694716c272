/*
 * Finds the elements of one list inside a JSON text by tracking quotes and bracket depth, so that
 * they can be read in batches. The list is the root array, the array of a root member, or an array
 * in an object held by a root member. Scan works through a limited number of bytes per call and is
 * repeated until it returns false; it hands characters outside strings to Structural, which
 * reports element spans and gathers the text around them in rest_. ReadListElements then reads a
 * batch of neighbouring spans as a small array of its own.
 */
#include "platform/json/ListSlices.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include <simdjson.h>

namespace platform::json {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// What the parser's first pass over a whole text refuses in a part of it that is then
// skipped: bytes that are not UTF-8, characters a text must escape. "" when none.
std::string FirstPassFault(std::string_view part) {
    simdjson::ondemand::parser parser;
    // simdjson reads past the end of its input, so the part is copied into a buffer with padding.
    const simdjson::padded_string padded(part);
    simdjson::ondemand::document doc;
    if (auto e = parser.iterate(padded).get(doc)) return std::string("malformed JSON: ") + simdjson::error_message(e);
    return {};
}

}  // namespace

// A nested name without a member name has no effect: both mode flags are then false and the root
// array is scanned.
ListScanner::ListScanner(std::string_view text, std::string_view member, std::string_view nested)
    : text_(text), member_(member), nested_(nested), nestedMode_(!member.empty() && !nested.empty()),
      memberMode_(!member.empty()) {}

// The rest becomes the whole text, list included, so spans handed out earlier are contained in it
// too and must not be used as well.
void ListScanner::GiveUp() {
    ambiguous_ = true;
    chosen_ = Chosen::None;
    inList_ = false;
    rest_ = std::string(text_);
    done_ = true;
}

// Follows keys at two levels, the root object (depth 1) and the record inside it (depth 2), each
// with its own pair of flags. It runs before Structural counts the bracket, so depth_ is still the
// depth outside c. Returns false only after GiveUp.
bool ListScanner::NestedStructural(char c, bool& beginsList) {
    const bool root = depth_ == 1;
    if (!root && !(depth_ == 2 && inRecord_)) return true;
    bool& expectKey = root ? expectKey_ : recordExpectKey_;
    bool& awaitingValue = root ? awaitingValue_ : recordAwaitingValue_;
    if (awaitingValue) {
        awaitingValue = false;
        if (keyExact_ || keyFolded_) {
            bool& saw = root ? sawRecordKey_ : sawListKey_;
            // A second matching key at the same level, whether exact or differing in case, ends
            // the search: {"Data":{},"data":{}} is given up when "Data" is wanted.
            if (saw) {
                GiveUp();
                return false;
            }
            saw = true;
            if (root && c == '{') {
                inRecord_ = true;
                recordExpectKey_ = true;
            } else if (!root && c == '[') {
                beginsList = true;
                chosen_ = Chosen::Exact;
            }
        }
        keyExact_ = keyFolded_ = false;
    } else if (c == '"' && expectKey) {
        expectKey = false;
        keyOpen_ = true;
        keyStart_ = pos_;
    } else if (c == ':') {
        awaitingValue = true;
    } else if (c == ',') {
        expectKey = true;
    } else if (c == '}' && !root) {
        inRecord_ = false;
    }
    return true;
}

void ListScanner::Fail(std::string problem) {
    error_ = "malformed JSON at byte " + std::to_string(pos_) + ": " + std::move(problem);
    done_ = true;
}

void ListScanner::KeyEnded() {
    // keyStart_ is the opening quote and pos_ the closing one. In {"Rooms":[1,2]} they are 1 and
    // 7, so 5 characters are taken from byte 2.
    std::string_view raw = text_.substr(keyStart_ + 1, pos_ - keyStart_ - 1);
    std::string key(raw);
    if (raw.find('\\') != std::string_view::npos) {
        // Escapes are rare in keys; a key that does not read is left to the rest's reading.
        try {
            key = Parse(text_.substr(keyStart_, pos_ + 1 - keyStart_)).Text();
        } catch (const JsonError&) {
        }
    }
    const std::string& wanted = inRecord_ && depth_ == 2 ? nested_ : member_;
    keyExact_ = key == wanted;
    keyFolded_ = !keyExact_ && EqualsIgnoreCase(key, wanted);
}

void ListScanner::ListEnded(std::size_t closing) {
    inList_ = false;
    listEnd_ = closing + 1;
    // {"Rooms":[1,2],"N":3} leaves {"Rooms":[],"N":3} as the rest, with the spans 10-11 and 12-13
    // for the elements.
    restFrom_ = closing;  // the rest keeps "[" and "]"
}

bool ListScanner::Structural(char c, std::vector<Span>& found, std::size_t& restartAt) {
    if (!started_) {
        started_ = true;
        const char opening = memberMode_ ? '{' : '[';
        if (c != opening) {
            // No list to give: the whole value is read at once. An array where an object
            // is wanted needs none of its elements for its refusal.
            rest_ = memberMode_ && c == '[' ? std::string("[]") : std::string(text_);
            done_ = true;
            return false;
        }
        depth_ = 1;
        if (memberMode_) {
            expectKey_ = true;
        } else {
            chosen_ = Chosen::Exact;
            inList_ = true;
            listDepth_ = 1;
            elementStart_ = pos_ + 1;
            rest_.append(text_.substr(restFrom_, pos_ + 1 - restFrom_));
            restFrom_ = pos_ + 1;
            restListAt_ = rest_.size() - 1;
        }
        return true;
    }
    // The root value is closed, so only blanks may follow: "[1] x" fails at byte 4.
    if (depth_ == 0) {
        Fail("text after the value");
        return false;
    }
    bool beginsList = false;
    // Only delimiters at the list's own depth split elements; a comma in [[1,2],3] at depth 2
    // belongs to the first element. Brackets inside an element are merely counted here, not
    // matched by kind.
    if (inList_ && depth_ == listDepth_ && (c == ',' || c == ']' || c == '}')) {
        if (c == '}') {
            Fail("a list closed by '}'");
            return false;
        }
        // "[]" passes, since nothing came before the bracket. "[1,]" fails because
        // listHasElements_ is set, and "[,1]" fails at its comma.
        if (elementHasValue_) {
            found.push_back({elementStart_, pos_});
            listHasElements_ = true;
        } else if (c == ',' || listHasElements_) {
            Fail("an empty element");
            return false;
        }
        elementStart_ = pos_ + 1;
        elementHasValue_ = false;
        if (c == ']') {
            // The early return below skips the switch that normally lowers the depth, so it is
            // done here.
            --depth_;
            ListEnded(pos_);
        }
        return true;
    }
    if (inList_) {
        elementHasValue_ = true;
    } else if (nestedMode_) {
        if (!NestedStructural(c, beginsList)) return false;
    } else if (memberMode_ && depth_ == 1) {
        // Tested before the quote, or a string value would be taken for the next key.
        if (awaitingValue_) {
            awaitingValue_ = false;
            // The first exact key wins over any that differs in case; else the first of those.
            if (keyExact_ && !sawExact_) {
                sawExact_ = true;
                if (chosen_ == Chosen::Folded) {
                    // Spans in found before this index belong to the list that differs in case and
                    // must be dropped. With "Rooms" wanted, {"rooms":[1],"Rooms":[2]} sets
                    // restartAt to 1 if both lists fall into one call. This happens even if the
                    // exact key holds no array, and then no list is chosen.
                    restartAt = found.size();
                    chosen_ = Chosen::None;
                    // The dropped elements are neither in the rest nor read as elements, so their
                    // text is checked here.
                    droppedFault_ = FirstPassFault(text_.substr(listBegin_, listEnd_ - listBegin_));
                }
                if (c == '[') beginsList = true, chosen_ = Chosen::Exact;
            } else if (keyFolded_ && !sawExact_ && !sawFolded_) {
                // Set even if the value is not an array, so a later key that differs only in case
                // can't take its place.
                sawFolded_ = true;
                if (c == '[') beginsList = true, chosen_ = Chosen::Folded;
            }
            keyExact_ = keyFolded_ = false;
        } else if (c == '"' && expectKey_) {
            expectKey_ = false;
            keyOpen_ = true;
            keyStart_ = pos_;
        } else if (c == ':') {
            awaitingValue_ = true;
        } else if (c == ',') {
            expectKey_ = true;
        }
    }
    switch (c) {
        case '"':
            inString_ = true;
            stringStart_ = pos_ + 1;
            break;
        case '[':
        case '{':
            ++depth_;
            if (beginsList) {
                inList_ = true;
                listBegin_ = pos_;
                // Taken after the increment, so it is the depth between the brackets, where the
                // commas of the list appear.
                listDepth_ = depth_;
                elementStart_ = pos_ + 1;
                elementHasValue_ = false;
                listHasElements_ = false;
                rest_.append(text_.substr(restFrom_, pos_ + 1 - restFrom_));
                restFrom_ = pos_ + 1;
                restListAt_ = rest_.size() - 1;
            }
            break;
        case ']':
        case '}': --depth_; break;
        default: break;
    }
    return true;
}

bool ListScanner::Scan(std::size_t bytes, std::vector<Span>& found, std::size_t& restartAt) {
    restartAt = kNoRestart;
    if (done_) return false;
    const char* base = text_.data();
    // At least one byte is taken, so a call with 0 still moves forward and a loop over Scan ends.
    const std::size_t stop = std::min(text_.size(), pos_ + std::max<std::size_t>(bytes, 1));
    while (pos_ < stop) {
        if (inString_) {
            const void* quote = std::memchr(base + pos_, '"', stop - pos_);
            if (!quote) {
                pos_ = stop;
                break;
            }
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(quote) - base);
            // A quote closes the string only after an even number of backslashes: \" goes on, \\"
            // ends it. The count looks back into the whole text, so an escape split between two
            // calls is still seen, but it stops at the start of the string.
            std::size_t run = at;
            while (run > stringStart_ && base[run - 1] == '\\') --run;
            // Must be set before KeyEnded, which takes pos_ as the closing quote.
            pos_ = at;
            if ((at - run) % 2 == 0) {
                inString_ = false;
                if (keyOpen_) {
                    keyOpen_ = false;
                    KeyEnded();
                }
            }
            ++pos_;
            continue;
        }
        const char c = base[pos_];
        if (!Blank(c) && !Structural(c, found, restartAt)) return false;
        ++pos_;
    }
    if (pos_ < text_.size()) return true;
    // Only a cut inside the list is reported here; a text that breaks off elsewhere goes into the
    // rest as it is.
    if (inList_) {
        Fail("the text ends inside the list");
        return false;
    }
    rest_.append(text_.substr(std::min(restFrom_, text_.size())));
    done_ = true;
    return false;
}

namespace detail {

void ReadListElements(std::string_view text, const std::vector<ListScanner::Span>& spans, std::size_t firstIndex,
                      ElementFn read, void* sink, std::string_view key) {
    // The spans must not be empty and must be neighbours from one list, in order, because
    // everything between the first and the last is copied, commas included.
    const std::size_t begin = spans.front().begin, end = spans.back().end;
    std::string slice;
    slice.reserve(end - begin + 2);
    slice += '[';
    slice.append(text.substr(begin, end - begin));
    slice += ']';
    try {
        ReadFromText(slice, [&](Cursor& root, ReadContext& ctx) {
            ArrayCursor elements(root, ctx);
            if (!key.empty()) ctx.PushKey(key);
            Cursor element;
            std::size_t index = firstIndex;
            while (elements.Next(element)) {
                // Pushed before the read so that an error carries the index in the full list: with
                // firstIndex 100 the second element is 101.
                ctx.PushIndex(index++);
                read(element, ctx, sink);
                ctx.Pop();
            }
        });
    } catch (const JsonError& e) {
        // A fault of the text names its byte in the whole text, as a reading at once does.
        static constexpr std::string_view kAt = "malformed JSON at byte ";
        const std::string& detail = e.Detail();
        // Errors with a path already name the right element, and other messages hold no offset to
        // correct, so both pass unchanged.
        if (!e.Path().empty() || detail.compare(0, kAt.size(), kAt) != 0) throw;
        std::size_t at = 0;
        const char* digits = detail.data() + kAt.size();
        auto [after, ec] = std::from_chars(digits, detail.data() + detail.size(), at);
        if (ec != std::errc()) throw;
        // The slice starts with an added '[', hence the minus 1: with begin 10, byte 3 of the
        // slice is byte 12 of the text. The tail after the number is kept.
        throw JsonError("", std::string(kAt) + std::to_string(at + begin - 1) + std::string(after, detail.data() + detail.size()));
    }
}

}  // namespace detail

}  // namespace platform::json
