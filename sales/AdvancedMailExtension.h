#pragma once
// Mail from the device: reads the SMTP account ("<name>.smtp") and the mail template
// ("<name>.mail") from the application's resources, puts in the recipient and the body
// and hands the message to the platform's SMTP client, which sends it on a worker
// thread. Every send returns the send under way, so a caller can show "sending" and then
// the real outcome: it succeeds only when the server accepted the message. The account's
// server, port, TLS flag and user may be overridden by the configuration's "smtp"
// section; its password comes from the device's credential store only.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/mail/SmtpClient.h"
#include "platform/nrbf/Nrbf.h"
#include "sales/MailRecords.h"

class AdvancedMailExtension {
public:
    // User states of a send with and without debug output.
    static constexpr const char* DebugState = "AdvancedMailExtension";
    static constexpr const char* QuietState = "AdvancedMail";
    // The design screen's account and templates.
    static constexpr const char* DesignAccount = "NUVSmtpConf";
    static constexpr const char* FabricListTemplate = "NUVMailTemp";
    static constexpr const char* OfferTemplate = "NUVMailTempOffer";

    // The design screen's send. The caller passes its mail kind (GUIScript::hangimailSablonu):
    // kind 1 takes the recipient from the input field on "toMailInputField" and the body
    // from myEmailTemplateString::myMailTemplate of "SCRIPTS"; any other kind from
    // "toMailInputFieldOffer" and myEmailTemplateStringOffer. Subject, sender, copies,
    // HTML flag and priority stay as the template has them.
    static std::shared_ptr<platform::MailSend> sendMessage(const std::string& serverName,
                                                           const std::string& templateName, bool debug,
                                                           int hangimailSablonu);
    // The same for a caller that holds the recipient and the body.
    static std::shared_ptr<platform::MailSend> sendMessageTo(const std::string& serverName,
                                                             const std::string& templateName,
                                                             const std::string& recipient, const std::string& body,
                                                             bool debug);
    // A template with placeholders: each pair replaces every occurrence of its key in the
    // body, and in the subject when replaceInSubject, in the map's order.
    static std::shared_ptr<platform::MailSend> sendMessage(const std::string& serverName,
                                                           const std::string& templateName,
                                                           const ReplacementInstructions& replacements,
                                                           bool replaceInSubject, bool debug);

    // "" when `recipient` is one mail address the design screen may send to.
    static std::string RecipientProblem(const std::string& recipient);

    // nullopt (with the reason logged as "Exception caught in process: ..." and in
    // `error`) when the resource is missing or not a whole record of its kind.
    static std::optional<SMTPServer> getServer(const std::string& name, bool debug, std::string* error = nullptr);
    static std::optional<MailTemplate> getTemplate(const std::string& name, bool debug, std::string* error = nullptr);

    // Builds the client and the message and begins the send; a fault is logged and gives
    // a send already failed with it.
    static std::shared_ptr<platform::MailSend> send(const SMTPServer& server, const MailTemplate& mailTemplate,
                                                    bool debug);
    // Logs the outcome of a send begun in debug mode; nothing for the others.
    static void SendCompletedCallback(const platform::MailSend& completed);

    // One object graph from the start of the bytes; throws platform::nrbf::FormatError.
    static std::shared_ptr<const platform::nrbf::Object> ByteArrayToObject(std::span<const std::uint8_t> bytes);
};
