// Writes one of the application's mail resources from its readable source:
//
//   nrbf SOURCE.json OUTPUT
//
// The source is a JSON object with one member, "SMTPServer" or "MailTemplate", whose
// members are the record's properties ("name", "host", ...); members left out keep the
// values of a new record. The output is that record serialised as the application reads
// it. A password is refused: it belongs to the device's credential store.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/json/RecordJson.h"
#include "platform/nrbf/Nrbf.h"
#include "platform/storage/DataFolder.h"
#include "sales/MailRecords.h"

namespace {

int Fail(const std::string& source, const std::string& problem) {
    std::fprintf(stderr, "nrbf: %s: %s\n", source.c_str(), problem.c_str());
    return 1;
}

template <class R>
bool Convert(const platform::json::Value& v, platform::nrbf::Object* out, std::string* problem) {
    if (v.GetType() != platform::json::Value::Type::Object) {
        *problem = "expected an object of the record's properties";
        return false;
    }
    for (const auto& key : v.Keys())
        if (R::JsonFields().FindExact(key) < 0) {
            *problem = "unknown property \"" + key + "\"";
            return false;
        }
    R record = platform::json::FromValue<R>(v);
    if constexpr (std::is_same_v<R, SMTPServer>) {
        if (!record._pass.empty()) {
            *problem = "\"pass\" must stay empty: the password belongs to the device's credential store";
            return false;
        }
    }
    *out = R::Serialised().ToObject(record);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: nrbf SOURCE.json OUTPUT\n");
        return 2;
    }
    std::string source = argv[1];
    auto text = platform::DataFolder::ReadText(source);
    if (!text) return Fail(source, "cannot be read");
    platform::nrbf::Object object;
    std::string problem;
    try {
        auto root = platform::json::Parse(*text);
        if (root.GetType() != platform::json::Value::Type::Object || root.Keys().size() != 1)
            return Fail(source, "expected an object with one member, \"SMTPServer\" or \"MailTemplate\"");
        const std::string& kind = root.Keys()[0];
        const auto& value = root.Items()[0];
        bool ok = kind == "SMTPServer"     ? Convert<SMTPServer>(value, &object, &problem)
                  : kind == "MailTemplate" ? Convert<MailTemplate>(value, &object, &problem)
                                           : (problem = "unknown record \"" + kind + "\"", false);
        if (!ok) return Fail(source, problem);
    } catch (const std::exception& e) {
        return Fail(source, e.what());
    }
    auto bytes = platform::nrbf::Write(object);
    std::filesystem::path out = argv[2];
    if (out.has_parent_path()) platform::DataFolder::CreateFolder(out.parent_path());
    if (!platform::DataFolder::WriteBytes(out, bytes)) return Fail(out.string(), "cannot be written");
    return 0;
}
