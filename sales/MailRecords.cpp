/*
 * Turns account and template records into what the mail client takes, and names their members for
 * the serialised form and for JSON. Serialised and JsonFields point at the same fields under
 * different names; getSmtpClient and getMailMessage copy those fields into platform structures,
 * the first only after checking them. ReplacementInstructions stands apart as an ordered list of
 * key and text pairs with unique keys, searched from the front.
 */
#include "sales/MailRecords.h"

#include <algorithm>

using platform::json::RecordTable;

namespace {

// Cuts at each semicolon and keeps the pieces exactly as they stand, blanks included: "one; two"
// gives "one" and " two". An empty list gives no parts, so a template without copies adds no blank
// recipient.
std::vector<std::string> SplitAddresses(const std::string& list) {
    std::vector<std::string> parts;
    if (list.empty()) return parts;
    if (list.find(';') == std::string::npos) return {list};
    std::size_t start = 0;
    while (true) {
        auto semi = list.find(';', start);
        parts.push_back(list.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    return parts;
}

}  // namespace

// The first failing check is the one reported, so problem holds a single reason; it may be null
// and is left untouched on success. The password itself does not appear in any of the messages.
std::optional<platform::SmtpSettings> SMTPServer::getSmtpClient(std::string* problem) const {
    auto fail = [&](std::string why) -> std::optional<platform::SmtpSettings> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    if (_host.empty()) return fail("the SMTP account " + _name + " names no server");
    if (_port == 0) return fail("the SMTP account " + _name + " has port 0");
    // Stands before the user check, so an account set for default credentials that also has no
    // user is reported for this cause.
    if (_useDefaultCredentials)
        return fail("the SMTP account " + _name + " asks for default credentials, which this device does not have");
    if (_user.empty()) return fail("the SMTP account " + _name + " has no user");
    if (_pass.empty())
        return fail("no SMTP password is set on this device; set it with: morvela set-smtp-password");
    platform::SmtpSettings s;
    s.host = _host;
    s.port = _port;
    s.requireTls = _enableSSL;
    s.user = _user;
    s.password = _pass;
    s.timeoutMs = _timeout;
    return s;
}

// The table is built on the first call and shared by later ones. Each name is tied to its field by
// a member pointer, so the string is separate from the C++ name and does not follow a rename.
const SerialisedMembers<SMTPServer>& SMTPServer::Serialised() {
    using R = SMTPServer;
    static const auto members = SerialisedMembers<R>("SMTPServer")
                                    .Add("_name", &R::_name)
                                    .Add("_host", &R::_host)
                                    .Add("_port", &R::_port)
                                    .Add("_enableSSL", &R::_enableSSL)
                                    .Add("_user", &R::_user)
                                    .Add("_pass", &R::_pass)
                                    .Add("_useDefaultCredentials", &R::_useDefaultCredentials)
                                    .Add("_timeout", &R::_timeout);
    return members;
}

const RecordTable<SMTPServer>& SMTPServer::JsonFields() {
    using R = SMTPServer;
    static const auto table = RecordTable<R>()
                                  .Add("name", &R::_name)
                                  .Add("host", &R::_host)
                                  .Add("port", &R::_port)
                                  .Add("enableSSL", &R::_enableSSL)
                                  .Add("user", &R::_user)
                                  .Add("pass", &R::_pass)
                                  .Add("useDefaultCredentials", &R::_useDefaultCredentials)
                                  .Add("timeout", &R::_timeout);
    return table;
}

// _to goes in whole as a single recipient, while _cc and _bcc may each list several. The template
// is only read, so it can produce further messages.
platform::MailMessage MailTemplate::getMailMessage() const {
    platform::MailMessage m;
    m.fromAddress = _fromAddress;
    m.fromName = _fromName;
    m.to.push_back(_to);
    m.cc = SplitAddresses(_cc);
    m.bcc = SplitAddresses(_bcc);
    m.subject = _subject;
    m.body = _body;
    m.isHtml = _isHTML;
    m.priority = _priority;
    return m;
}

const SerialisedMembers<MailTemplate>& MailTemplate::Serialised() {
    using R = MailTemplate;
    static const auto members = SerialisedMembers<R>("MailTemplate")
                                    .Add("_name", &R::_name)
                                    .Add("_fromName", &R::_fromName)
                                    .Add("_fromAddress", &R::_fromAddress)
                                    .Add("_to", &R::_to)
                                    .Add("_cc", &R::_cc)
                                    .Add("_bcc", &R::_bcc)
                                    .Add("_subject", &R::_subject)
                                    .Add("_body", &R::_body)
                                    .Add("_isHTML", &R::_isHTML)
                                    .Add("_priority", &R::_priority);
    return members;
}

const RecordTable<MailTemplate>& MailTemplate::JsonFields() {
    using R = MailTemplate;
    // "mailPriority" is the one key here that is not simply the member's name without its
    // underscore.
    static const auto table = RecordTable<R>()
                                  .Add("name", &R::_name)
                                  .Add("fromName", &R::_fromName)
                                  .Add("fromAddress", &R::_fromAddress)
                                  .Add("to", &R::_to)
                                  .Add("cc", &R::_cc)
                                  .Add("bcc", &R::_bcc)
                                  .Add("subject", &R::_subject)
                                  .Add("body", &R::_body)
                                  .Add("isHTML", &R::_isHTML)
                                  .Add("mailPriority", &R::_priority);
    return table;
}

ReplacementInstructions::ReplacementInstructions(std::string key, std::string replacement) {
    add(std::move(key), std::move(replacement));
}

// A duplicate key throws before anything is stored, so the existing entry stays. New pairs go
// last, and position matters when they are applied in order: an earlier replacement's text may
// itself contain a later key.
void ReplacementInstructions::add(std::string key, std::string replacement) {
    if (containsKey(key)) throw std::invalid_argument("the placeholder \"" + key + "\" is already present");
    _replacements.emplace_back(std::move(key), std::move(replacement));
}

void ReplacementInstructions::remove(const std::string& key) {
    std::erase_if(_replacements, [&](const auto& p) { return p.first == key; });
}

bool ReplacementInstructions::containsKey(const std::string& key) const {
    return std::any_of(_replacements.begin(), _replacements.end(), [&](const auto& p) { return p.first == key; });
}

bool ReplacementInstructions::containsReplacement(const std::string& replacement) const {
    return std::any_of(_replacements.begin(), _replacements.end(),
                       [&](const auto& p) { return p.second == replacement; });
}

// Returns a reference into the stored entry, valid only while that entry remains. An unknown key
// throws, so ask containsKey first when the key may be absent.
const std::string& ReplacementInstructions::getReplacement(const std::string& key) const {
    for (const auto& p : _replacements)
        if (p.first == key) return p.second;
    throw std::out_of_range("no placeholder \"" + key + "\"");
}
