/*
 * Builds a mail from two stored resources, an account (".smtp") and a template (".mail"), and
 * hands it to the SMTP client. One path fills in a recipient and a body, read from the screen or
 * given by the caller; the other replaces keys in the template's own text. Both end in send, which
 * starts the sending and returns its handle. Problems found on the way are logged and returned as
 * a failed send instead of being thrown, and the user state carries the debug flag to the
 * completion callback.
 */
#include "sales/AdvancedMailExtension.h"

#include "backend/AppConfiguration.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/Resources.h"
#include "platform/ui/InputField.h"
#include "sales/MailBodies.h"

namespace {

constexpr const char* kCaught = "Exception caught in process: ";

// For problems not logged yet: it writes the log entry and also gives the caller a failed send, so
// a refusal is handled like any other failure.
std::shared_ptr<platform::MailSend> Refused(const std::string& problem, bool debug) {
    platform::Log::Error(kCaught + problem);
    return platform::SmtpClient::Failed(problem, debug ? AdvancedMailExtension::DebugState
                                                       : AdvancedMailExtension::QuietState);
}

// Loading problems and exceptions from decoding end in the same place: one log entry, the text in
// error if the caller passed a pointer, and an empty result. Callers therefore must not log the
// text again.
template <class Record>
std::optional<Record> ReadResource(const std::string& fileName, std::string* error) {
    std::string problem;
    auto bytes = platform::Resources::Load(fileName, &problem);
    if (bytes) {
        try {
            auto object = AdvancedMailExtension::ByteArrayToObject(*bytes);
            return Record::Serialised().FromObject(*object);
        } catch (const std::exception& e) {
            problem = fileName + ": " + e.what();
        }
    }
    platform::Log::Error(kCaught + problem);
    if (error) *error = problem;
    return std::nullopt;
}

// The text of the input field on the named object (or on a child of it).
std::optional<std::string> InputText(const char* objectName) {
    platform::GameObject* go = platform::GameObject::Find(objectName);
    // No result means the object or its field is missing. A field left blank returns an empty text
    // instead, which is then judged as a recipient.
    if (!go) return std::nullopt;
    auto* field = go->GetComponentInChildren<platform::InputField>(true);
    if (!field) return std::nullopt;
    return field->text();
}

void ReplaceAll(std::string& text, const std::string& key, const std::string& replacement) {
    // An empty key matches at every position, so the loop would never end.
    if (key.empty()) return;
    // The search goes on behind the inserted text, so a replacement may contain its own key: "a"
    // to "aa" turns "aba" into "aabaa" and stops.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + replacement.size()))
        text.replace(at, key.size(), replacement);
}

}  // namespace

std::string AdvancedMailExtension::RecipientProblem(const std::string& recipient) {
    std::string p = platform::MailAddressProblem(recipient);
    return p.empty() ? "" : "the recipient \"" + recipient + "\" is not one mail address: " + p;
}

std::shared_ptr<platform::MailSend> AdvancedMailExtension::sendMessage(const std::string& serverName,
                                                                       const std::string& templateName, bool debug,
                                                                       int hangimailSablonu) {
    platform::Log::Info("hangimailSablonu: " + std::to_string(hangimailSablonu));
    // The value 1 selects the fabric-list field and body; any other value selects the offer pair.
    bool fabricList = hangimailSablonu == 1;
    const char* inputName = fabricList ? "toMailInputField" : "toMailInputFieldOffer";
    auto recipient = InputText(inputName);
    if (!recipient) return Refused(std::string("no input field \"") + inputName + "\" on the screen", debug);
    platform::GameObject* scripts = platform::GameObject::Find("SCRIPTS");
    std::string body;
    if (fabricList) {
        // A missing "SCRIPTS" object and a missing component on it end in the same refusal.
        auto* c = scripts ? scripts->GetComponent<myEmailTemplateString>() : nullptr;
        if (!c) return Refused("no fabric-list mail body on \"SCRIPTS\"", debug);
        body = c->myMailTemplate;
    } else {
        auto* c = scripts ? scripts->GetComponent<myEmailTemplateStringOffer>() : nullptr;
        if (!c) return Refused("no offer mail body on \"SCRIPTS\"", debug);
        body = c->myMailTemplate;
    }
    return sendMessageTo(serverName, templateName, *recipient, body, debug);
}

std::shared_ptr<platform::MailSend> AdvancedMailExtension::sendMessageTo(const std::string& serverName,
                                                                         const std::string& templateName,
                                                                         const std::string& recipient,
                                                                         const std::string& body, bool debug) {
    // Checked before any resource is read, so a mistyped address costs no loading and is reported
    // first.
    if (auto p = RecipientProblem(recipient); !p.empty()) return Refused(p, debug);
    std::string error;
    auto server = getServer(serverName, debug, &error);
    // Uses Failed directly, not Refused, because getServer has already logged this error.
    if (!server) return platform::SmtpClient::Failed(error, debug ? DebugState : QuietState);
    auto mailTemplate = getTemplate(templateName, debug, &error);
    if (!mailTemplate) return platform::SmtpClient::Failed(error, debug ? DebugState : QuietState);
    // The address and body given here replace whatever the template holds; its other fields stay
    // as loaded.
    mailTemplate->_to = std::string(platform::TrimMailAddress(recipient));
    mailTemplate->_body = body;
    return send(*server, *mailTemplate, debug);
}

std::shared_ptr<platform::MailSend> AdvancedMailExtension::sendMessage(const std::string& serverName,
                                                                       const std::string& templateName,
                                                                       const ReplacementInstructions& replacements,
                                                                       bool replaceInSubject, bool debug) {
    std::string error;
    auto server = getServer(serverName, debug, &error);
    if (!server) return platform::SmtpClient::Failed(error, debug ? DebugState : QuietState);
    auto mailTemplate = getTemplate(templateName, debug, &error);
    if (!mailTemplate) return platform::SmtpClient::Failed(error, debug ? DebugState : QuietState);
    // Replacements run one after another on the same text, so a later key is also replaced inside
    // text that an earlier one inserted. The subject is changed only on request, and the recipient
    // stays the template's.
    for (const auto& [key, replacement] : replacements.getAllReplacements()) {
        ReplaceAll(mailTemplate->_body, key, replacement);
        if (replaceInSubject) ReplaceAll(mailTemplate->_subject, key, replacement);
    }
    return send(*server, *mailTemplate, debug);
}

std::optional<SMTPServer> AdvancedMailExtension::getServer(const std::string& name, bool debug, std::string* error) {
    auto server = ReadResource<SMTPServer>(name + ".smtp", error);
    if (!server) return std::nullopt;
    // This test must come before the password is filled in below, as it is meant for what the
    // resource itself holds. An account with a stored password is refused as a whole.
    if (!server->_pass.empty()) {
        std::string problem = name + ".smtp: the account resource holds a password; passwords belong to the "
                                     "device's credential store";
        platform::Log::Error(kCaught + problem);
        if (error) *error = problem;
        return std::nullopt;
    }
    const auto& configured = app::AppConfiguration::Current().smtp;
    // The configuration applies to the one account it names. Host, port and TLS flag are replaced
    // as a group, but the user separately: with just a user configured, the resource's server
    // settings remain.
    if (name == configured.account) {
        // A configured server brings its port and TLS flag with it.
        if (!configured.host.empty()) {
            server->_host = configured.host;
            server->_port = configured.port;
            server->_enableSSL = configured.enableSSL;
        }
        if (!configured.user.empty()) server->_user = configured.user;
    }
    // The key is the same for all account names, so the accounts share one stored password.
    server->_pass = platform::CredentialStore::Instance().Get(SMTPServer::PasswordKey);
    if (debug) platform::Log::Info("Got server");
    return server;
}

std::optional<MailTemplate> AdvancedMailExtension::getTemplate(const std::string& name, bool debug,
                                                               std::string* error) {
    auto mailTemplate = ReadResource<MailTemplate>(name + ".mail", error);
    if (mailTemplate && debug) platform::Log::Info("Got template");
    return mailTemplate;
}

std::shared_ptr<platform::MailSend> AdvancedMailExtension::send(const SMTPServer& server,
                                                                const MailTemplate& mailTemplate, bool debug) {
    std::string problem;
    auto settings = server.getSmtpClient(&problem);
    // Settings that cannot be built from the account stop the mail here, before the client is
    // called.
    if (!settings) return Refused(problem, debug);
    settings->caFile = app::AppConfiguration::Current().smtp.caFile;
    auto message = mailTemplate.getMailMessage();
    auto sending = platform::SmtpClient::SendAsync(*settings, message, debug ? DebugState : QuietState,
                                                   &AdvancedMailExtension::SendCompletedCallback);
    // Catches a send that has already failed when the call returns, and logs it whatever the debug
    // flag says. A failure that comes later has to be read from the returned handle or, with debug
    // on, from the callback's log entry.
    if (sending->IsDone() && !sending->Error().empty()) platform::Log::Error(kCaught + sending->Error());
    return sending;
}

// Reports the outcome for debug sends and ignores quiet ones. Cancellation is tested before the
// error text, so a cancelled send is logged as a warning even if it also carries an error.
void AdvancedMailExtension::SendCompletedCallback(const platform::MailSend& completed) {
    const std::string& state = completed.UserState();
    if (state != DebugState) return;
    if (completed.Cancelled())
        platform::Log::Warning(state + " Send canceled.");
    else if (!completed.Error().empty())
        platform::Log::Error(state + " " + completed.Error());
    else
        platform::Log::Info(state + " Message sent.");
}

// Decodes the .NET binary serialisation format. ReadResource calls it inside its try block, so an
// exception from malformed bytes becomes an error text there; other callers have to catch it
// themselves.
std::shared_ptr<const platform::nrbf::Object> AdvancedMailExtension::ByteArrayToObject(
    std::span<const std::uint8_t> bytes) {
    return platform::nrbf::Read(bytes);
}
