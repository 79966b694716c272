/*
 * Checks a mail message and turns it into MIME text with a base64 body. Problem runs the address
 * and text checks and returns a sentence for the first failure, or an empty string. Compose and
 * Recipients check nothing themselves, so Problem has to come back empty first: that is what keeps
 * line breaks out of the addresses, sender name and subject that Compose puts into headers.
 * Blind-copy addresses come out of Recipients but never appear in the composed text.
 */
#include "platform/mail/MailMessage.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {

// Takes an unsigned char so that UTF-8 bytes from 0x80 up don't count; as negative signed chars
// they would fall below 0x20.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool HasControl(std::string_view s) {
    for (char c : s)
        if (IsControl(static_cast<unsigned char>(c))) return true;
    return false;
}

// "." is not in the set: MailAddressProblem allows it separately, after checking where it stands.
bool IsAtext(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

// True for empty text, so an empty subject passes through EncodeHeaderText unchanged.
bool IsPrintableAscii(std::string_view s) {
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E) return false;
    }
    return true;
}

// Same rule as the serialised-record reader: well-formed UTF-8 only.
bool ValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the number of continuation bytes; 4 marks a byte that cannot start a
        // character, including 0xC0 and 0xC1, which could only begin over-long forms.
        std::size_t extra = c < 0x80 ? 0 : (c >= 0xC2 && c <= 0xDF) ? 1 : (c >= 0xE0 && c <= 0xEF) ? 2
                                                                       : (c >= 0xF0 && c <= 0xF4) ? 3 : 4;
        // A character needs extra + 1 bytes, so text cut off in the middle of one fails here,
        // before the loop below reads past the end.
        if (extra == 4 || s.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        // The second byte rules out what the lead byte alone lets through: over-long forms (after
        // E0 and F0), surrogates (after ED) and values above U+10FFFF (after F4).
        if (extra == 2) {
            auto d = static_cast<unsigned char>(s[i + 1]);
            if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0)) return false;
        } else if (extra == 3) {
            auto d = static_cast<unsigned char>(s[i + 1]);
            if ((c == 0xF0 && d < 0x90) || (c == 0xF4 && d >= 0x90)) return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string Base64(std::string_view data) {
    // Four characters for each started group of three bytes, plus one for the terminating NUL that
    // EVP_EncodeBlock writes; the resize below drops it again.
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string Mailbox(std::string_view name, std::string_view address) {
    if (name.empty()) return std::string(address);
    std::string shown;
    if (IsPrintableAscii(name)) {
        shown = "\"";
        for (char c : name) {
            if (c == '"' || c == '\\') shown += '\\';
            shown += c;
        }
        shown += "\"";
    } else {
        // Encoded words stay outside quotes, because mail readers don't decode them within a
        // quoted string.
        shown = EncodeHeaderText(name);
    }
    return shown + " <" + std::string(address) + ">";
}

std::string AddressList(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& a : list) {
        // A line break followed by a space continues the header, so each address gets its own line
        // and a long list makes no over-long line.
        if (!out.empty()) out += ",\r\n ";
        out += TrimMailAddress(a);
    }
    return out;
}

}  // namespace

// Strips spaces only, not tabs or line breaks. The result is a view into the caller's text and is
// valid only as long as that is.
std::string_view TrimMailAddress(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string MailAddressProblem(std::string_view text) {
    // Looks at the untrimmed text, since a line break even at the edge would end the header line
    // early.
    if (HasControl(text)) return "it holds a control character (such as a line break)";
    if (text.find_first_of(",;") != std::string_view::npos) return "it holds more than one address (\",\" or \";\")";
    std::string_view a = TrimMailAddress(text);
    if (a.empty()) return "it is empty";
    if (a.find_first_of("<>\"() ") != std::string_view::npos)
        return "it holds a display name or blanks; only the address itself is allowed";
    if (!IsPrintableAscii(a)) return "it holds characters outside ASCII";
    auto at = a.find('@');
    if (at == std::string_view::npos || a.find('@', at + 1) != std::string_view::npos) return "it needs exactly one \"@\"";
    if (a.size() > 254) return "it is longer than 254 characters";
    std::string_view local = a.substr(0, at), domain = a.substr(at + 1);
    if (local.empty() || local.size() > 64) return "the part before \"@\" is empty or longer than 64 characters";
    if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos)
        return "the part before \"@\" has a misplaced \".\"";
    for (char c : local)
        if (c != '.' && !IsAtext(c)) return std::string("the part before \"@\" holds \"") + c + "\"";
    if (domain.empty() || domain.find('.') == std::string_view::npos)
        return "the domain after \"@\" needs at least one \".\"";
    std::size_t start = 0;
    // "<=" lets a trailing dot be seen: for "a.b." start reaches 4, the size, and the empty last
    // label is refused.
    while (start <= domain.size()) {
        auto dot = domain.find('.', start);
        std::string_view label = domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.empty() || label.size() > 63) return "the domain after \"@\" has an empty or over-long name part";
        if (label.front() == '-' || label.back() == '-') return "a name part of the domain begins or ends with \"-\"";
        for (char c : label)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
                return std::string("the domain after \"@\" holds \"") + c + "\"";
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return "";
}

// In well-formed UTF-8 the cut moves back at most three bytes, so each word carries some text.
// With 44 ASCII bytes and then a two-byte character, end goes from 45 to 44 and the character
// opens the next word.
std::string EncodeHeaderText(std::string_view text) {
    if (IsPrintableAscii(text)) return std::string(text);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // Up to 45 bytes a word, never splitting a character: 60 base64 characters.
        std::size_t end = std::min(text.size(), i + 45);
        while (end < text.size() && end > i && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        // Readers drop the white space between neighbouring encoded words, so folding here adds no
        // blank to the text.
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + Base64(text.substr(i, end - i)) + "?=";
        i = end;
    }
    return out;
}

std::string MailDate(long long unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // Fixed English names, as the mail date format demands, whatever the process locale. Time 0
    // gives "Thu, 01 Jan 1970 00:00:00 +0000".
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[tm.tm_wday], tm.tm_mday,
                  months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string MailMessage::Problem() const {
    if (auto p = MailAddressProblem(fromAddress); !p.empty())
        return "the sender \"" + fromAddress + "\" is not a mail address: " + p;
    if (to.empty() && cc.empty() && bcc.empty()) return "the message has no recipient";
    struct List {
        const char* what;
        const std::vector<std::string>* list;
    };
    for (const List& l : {List{"recipient", &to}, List{"copy recipient", &cc}, List{"blind-copy recipient", &bcc}})
        for (const auto& a : *l.list)
            if (auto p = MailAddressProblem(a); !p.empty())
                return std::string("the ") + l.what + " \"" + a + "\" is not a mail address: " + p;
    // The body is not checked for control characters: it may hold line breaks, and base64 keeps
    // them out of the message's structure.
    if (HasControl(fromName)) return "the sender's name holds a control character";
    if (HasControl(subject)) return "the subject holds a control character";
    if (!ValidUtf8(fromName) || !ValidUtf8(subject) || !ValidUtf8(body)) return "the message is not valid UTF-8 text";
    return "";
}

// Order is to, cc, bcc; an address listed twice is returned twice.
std::vector<std::string> MailMessage::Recipients() const {
    std::vector<std::string> out;
    for (const auto* l : {&to, &cc, &bcc})
        for (const auto& a : *l) out.emplace_back(TrimMailAddress(a));
    return out;
}

// The date and message id are written as given, so they must already be in header form, as
// MailDate returns it.
std::string MailMessage::Compose(std::string_view date, std::string_view messageId) const {
    std::string m;
    auto header = [&](std::string_view name, std::string_view value) {
        m += name;
        m += ": ";
        m += value;
        m += "\r\n";
    };
    header("Date", date);
    header("From", Mailbox(fromName, TrimMailAddress(fromAddress)));
    if (!to.empty()) header("To", AddressList(to));
    if (!cc.empty()) header("Cc", AddressList(cc));
    header("Subject", EncodeHeaderText(subject));
    header("Message-ID", messageId);
    header("MIME-Version", "1.0");
    header("Content-Type", isHtml ? "text/html; charset=utf-8" : "text/plain; charset=utf-8");
    header("Content-Transfer-Encoding", "base64");
    if (priority == MailPriority::High) {
        header("X-Priority", "1");
        header("Importance", "high");
    } else if (priority == MailPriority::Low) {
        header("X-Priority", "5");
        header("Importance", "low");
    }
    // The empty line ends the headers; everything after it is body.
    m += "\r\n";
    std::string encoded = Base64(body);
    // MIME allows at most 76 characters on a base64 line. A body of 100 bytes encodes to 136
    // characters, giving lines of 76 and 60; an empty body gives none.
    for (std::size_t i = 0; i < encoded.size(); i += 76) {
        m += encoded.substr(i, 76);
        m += "\r\n";
    }
    return m;
}

}  // namespace platform
