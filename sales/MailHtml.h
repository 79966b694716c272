#pragma once
// Putting outside text into the mail bodies: texts are escaped, link targets checked
// and quoted, so a catalog text or a typed field can never add markup or a script link.
#include <optional>
#include <string>
#include <string_view>

// & < > " ' as character references.
std::string HtmlEscape(std::string_view text);
// A quoted attribute value for an http or https address: blanks around it dropped,
// characters that have no place in an address percent-encoded, the rest escaped.
// nullopt for anything else (no scheme, "javascript:", control characters, a host-less address).
std::optional<std::string> HtmlLinkTarget(std::string_view address);
// A name made safe as one path segment of an address (unreserved characters kept).
std::string PercentEncodeSegment(std::string_view text);
