#pragma once
// A mail message and its checks: addresses must be single plain addresses, header texts
// free of control characters, so nothing typed or packaged can add a header or a
// recipient. Compose gives the message text (MIME, UTF-8, base64 body) an SMTP server takes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class MailPriority { Normal = 0, Low = 1, High = 2 };

// "" when `text` is one plain address "local@domain.tld" (blanks around it are allowed
// and dropped); otherwise why it is not: control characters, "," or ";" (several
// addresses), a display name or blanks inside, characters outside ASCII, a missing or
// second "@", an empty or malformed local part or domain, or over-long parts.
std::string MailAddressProblem(std::string_view text);
// The address without the blanks around it.
std::string_view TrimMailAddress(std::string_view text);

struct MailMessage {
    std::string fromAddress;
    std::string fromName;
    std::vector<std::string> to;
    std::vector<std::string> cc;
    std::vector<std::string> bcc;
    std::string subject;
    std::string body;
    bool isHtml = false;
    MailPriority priority = MailPriority::Normal;

    // "" when the message can be sent: a valid sender, at least one recipient, every
    // address valid, subject and sender name without control characters, a UTF-8 body.
    std::string Problem() const;
    // Every envelope recipient (to, cc, bcc), trimmed, in that order.
    std::vector<std::string> Recipients() const;
    // The message text with CRLF line ends: Date, From, To, Cc (never Bcc), Subject,
    // Message-ID, the MIME headers and the priority headers when not normal, then the
    // body in base64. Requires Problem() == "".
    std::string Compose(std::string_view date, std::string_view messageId) const;
};

// RFC 5322 date text of a moment given as seconds since 1970 (UTC): "Tue, 04 Feb 2025 09:05:00 +0000".
std::string MailDate(long long unixSeconds);
// Header text for words that may hold non-ASCII characters: as it is when printable
// ASCII, else UTF-8 base64 encoded words folded onto continuation lines.
std::string EncodeHeaderText(std::string_view text);

}  // namespace platform
