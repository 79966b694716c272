#pragma once
// The SMTP account and the mail template as the mail resources hold them: one
// serialised object each (root class "SMTPServer" or "MailTemplate", members "_name",
// "_host", ... in declared order). Their readable sources, from which the build writes
// the resources, use the property names ("name", "host", ...).
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/json/RecordTable.h"
#include "platform/mail/MailMessage.h"
#include "platform/mail/SmtpClient.h"
#include "platform/nrbf/Nrbf.h"

// The library name the resources record for their classes.
inline constexpr const char* MailRecordLibrary = "Morvela.Mail, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// A resource whose object is not the record asked for, or not whole.
class MailRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One list of a record's serialised members, read and written in that order.
template <class R>
class SerialisedMembers {
public:
    using Slot = std::variant<std::string R::*, std::int32_t R::*, bool R::*, platform::MailPriority R::*>;

    SerialisedMembers(std::string className) : className_(std::move(className)) {}
    SerialisedMembers& Add(std::string name, Slot slot) {
        members_.emplace_back(std::move(name), slot);
        return *this;
    }
    const std::string& ClassName() const { return className_; }

    platform::nrbf::Object ToObject(const R& record) const {
        platform::nrbf::Object o;
        o.className = className_;
        o.libraryName = MailRecordLibrary;
        for (const auto& [name, slot] : members_) {
            platform::nrbf::Value v;
            if (auto s = std::get_if<std::string R::*>(&slot)) v = record.*(*s);
            else if (auto i = std::get_if<std::int32_t R::*>(&slot)) v = record.*(*i);
            else if (auto b = std::get_if<bool R::*>(&slot)) v = record.*(*b);
            else
                v = platform::nrbf::EnumValue("MailPriority", MailRecordLibrary,
                                              static_cast<std::int32_t>(record.*std::get<platform::MailPriority R::*>(slot)));
            o.members.push_back({name, std::move(v)});
        }
        return o;
    }

    // Throws MailRecordError naming the class or member that does not fit.
    R FromObject(const platform::nrbf::Object& o) const {
        if (o.ShortClassName() != className_)
            throw MailRecordError("the resource holds an object of class " + o.className + ", not " + className_);
        if (o.members.size() != members_.size())
            throw MailRecordError(className_ + ": " + std::to_string(o.members.size()) + " members instead of " +
                                  std::to_string(members_.size()));
        R record;
        for (std::size_t i = 0; i < members_.size(); ++i) {
            const std::string& name = members_[i].first;
            const Slot& slot = members_[i].second;
            const auto& m = o.members[i];
            if (m.name != name) throw MailRecordError(className_ + ": member " + m.name + " where " + name + " belongs");
            auto wrong = [&](const char* expected) {
                return MailRecordError(className_ + ": member " + name + " is not " + expected);
            };
            if (auto s = std::get_if<std::string R::*>(&slot)) {
                // A missing text is the empty text, as the records start with none.
                if (std::holds_alternative<platform::nrbf::Null>(m.value)) record.*(*s) = "";
                else if (auto t = std::get_if<std::string>(&m.value)) record.*(*s) = *t;
                else throw wrong("a text");
            } else if (auto i32 = std::get_if<std::int32_t R::*>(&slot)) {
                auto v = std::get_if<std::int32_t>(&m.value);
                if (!v) throw wrong("a 32-bit integer");
                record.*(*i32) = *v;
            } else if (auto b = std::get_if<bool R::*>(&slot)) {
                auto v = std::get_if<bool>(&m.value);
                if (!v) throw wrong("a flag");
                record.*(*b) = *v;
            } else {
                auto e = std::get_if<std::shared_ptr<const platform::nrbf::Object>>(&m.value);
                const platform::nrbf::Member* value = e && *e ? (*e)->Find("value__") : nullptr;
                auto n = value ? std::get_if<std::int32_t>(&value->value) : nullptr;
                if (!n || (*e)->ShortClassName() != "MailPriority" || (*e)->members.size() != 1)
                    throw wrong("a mail priority");
                if (*n < 0 || *n > 2) throw MailRecordError(className_ + ": member " + name + " holds the priority " +
                                                            std::to_string(*n) + ", not 0, 1 or 2");
                record.*std::get<platform::MailPriority R::*>(slot) = static_cast<platform::MailPriority>(*n);
            }
        }
        return record;
    }

private:
    std::string className_;
    std::vector<std::pair<std::string, Slot>> members_;
};

// The SMTP account. The packaged record leaves the password empty: it comes from the
// device's credential store.
class SMTPServer {
public:
    // The credential-store entry holding the account's password.
    static constexpr const char* PasswordKey = "SmtpPassword";

    std::string _name = "New SMTP-Configuration";
    std::string _host;
    std::int32_t _port = 587;
    bool _enableSSL = false;
    std::string _user;
    std::string _pass;
    bool _useDefaultCredentials = false;
    std::int32_t _timeout = 100000;  // ms

    const std::string& name() const { return _name; }
    const std::string& host() const { return _host; }
    std::int32_t port() const { return _port; }
    bool enableSSL() const { return _enableSSL; }
    const std::string& user() const { return _user; }
    const std::string& pass() const { return _pass; }
    bool useDefaultCredentials() const { return _useDefaultCredentials; }
    std::int32_t timeout() const { return _timeout; }

    // The client settings of the account, or nullopt with `problem` set: no host or port
    // 0, the platform's default credentials asked for (there are none), no user, or no
    // password in the credential store.
    std::optional<platform::SmtpSettings> getSmtpClient(std::string* problem) const;

    static const SerialisedMembers<SMTPServer>& Serialised();
    static const platform::json::RecordTable<SMTPServer>& JsonFields();
};

// A mail template: sender, recipients, subject and body.
class MailTemplate {
public:
    std::string _name = "New Mail-Template";
    std::string _fromName;
    std::string _fromAddress;
    std::string _to;
    std::string _cc;   // addresses separated by ";"
    std::string _bcc;  // addresses separated by ";"
    std::string _subject;
    std::string _body;
    bool _isHTML = false;
    platform::MailPriority _priority = platform::MailPriority::Normal;

    const std::string& name() const { return _name; }
    const std::string& fromName() const { return _fromName; }
    const std::string& fromAddress() const { return _fromAddress; }
    const std::string& to() const { return _to; }
    const std::string& cc() const { return _cc; }
    const std::string& bcc() const { return _bcc; }
    const std::string& subject() const { return _subject; }
    const std::string& body() const { return _body; }
    bool isHTML() const { return _isHTML; }
    platform::MailPriority mailPriority() const { return _priority; }

    // The message of the template: cc and bcc split at every ";", each part kept as it
    // is (the mail client drops blanks around an address and refuses anything else).
    platform::MailMessage getMailMessage() const;

    static const SerialisedMembers<MailTemplate>& Serialised();
    static const platform::json::RecordTable<MailTemplate>& JsonFields();
};

// Placeholder texts and their replacements, in the order they were added.
class ReplacementInstructions {
public:
    ReplacementInstructions() = default;
    ReplacementInstructions(std::string key, std::string replacement);

    // Throws std::invalid_argument when the key is already present.
    void add(std::string key, std::string replacement);
    void remove(const std::string& key);
    bool containsKey(const std::string& key) const;
    bool containsReplacement(const std::string& replacement) const;
    // Throws std::out_of_range for a missing key.
    const std::string& getReplacement(const std::string& key) const;
    const std::vector<std::pair<std::string, std::string>>& getAllReplacements() const { return _replacements; }

private:
    std::vector<std::pair<std::string, std::string>> _replacements;
};
