#pragma once
// The application's configuration: where the backend and the content server are, the
// anonymous customer, the SMTP account and the mail's picture server. Defaults are backend/config/morvela.json,
// built into the binary; "<data folder>/morvela.json" (or a file given with --config)
// overrides any of its members, and the command line overrides both:
//
//   --backend URL   the address of the selected backend preset ("http://127.0.0.1:5080");
//                   plain http:// only to this machine, as the backend gets passwords and tokens
//   --content ROOT  the content server's root; the content base becomes
//                   ROOT + "/pre/Quarlin/furnitureapp_2018/" and the preview address
//                   ROOT + "/pre/Quarlin/onizleme/" ("http://127.0.0.1:5080/content")
//   --config FILE   read this file instead of the one in the data folder (it must exist)
//
// No secret lives here: passwords and tokens belong to the credential store.
#include <array>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

class AppConfiguration {
public:
    static constexpr const char* FileName = "morvela.json";
    static constexpr const char* ContentBasePath = "/pre/Quarlin/furnitureapp_2018/";
    static constexpr const char* PreviewPath = "/pre/Quarlin/onizleme/";

    // By ZAV::Integration::ZAV_URL::UrlType: Production, TestServer, Development, LocalDevEnv.
    std::array<std::string, 4> backendPresets;
    // Both end with "/".
    std::string contentBaseUrl;
    std::string previewUrl;
    // The picture server of the fabric-list mail (ends with "/"; pictures lie under
    // "furnitureapptextures/").
    std::string textureImageUrl;
    std::string anonymousCustomerEmail;
    std::string anonymousCustomerId;
    struct Smtp {
        std::string account;  // the account resource's name
        std::string host;
        int port = 587;
        bool enableSSL = true;
        std::string user;
        // Further trusted certificates (a PEM file) for the server's; "" for the system's only.
        std::string caFile;
    } smtp;
    // Every request ends, on a stalled or slow server too: the time limit of a backend or
    // list request, that of a package download, and the largest reply taken.
    struct Requests {
        int timeLimitSeconds = 60;
        int downloadTimeLimitSeconds = 600;
        int maxReplyMiB = 16;
    } requests;

    // The built-in file, as it was built in.
    static std::string_view DefaultText();
    // The built-in values.
    static AppConfiguration Defaults();

    // Overrides the members present in a JSON text of the file's shape. On a fault
    // nothing changes and `error` says where: "<origin>: <member>: <problem>".
    bool ApplyText(std::string_view text, std::string_view origin, std::string* error);
    // As ApplyText for a file; a missing file is an error only when `required`.
    bool ApplyFile(const std::filesystem::path& file, bool required, std::string* error);
    // "--backend" or "--content" with its value.
    bool ApplyOption(std::string_view name, std::string_view value, std::string* error);

    // The options this class takes from a command line, in the order given.
    struct CommandLine {
        std::optional<std::filesystem::path> configFile;
        std::vector<std::pair<std::string, std::string>> options;
    };
    // Takes --backend, --content and --config (each with the next argument as its value)
    // out of argv; `rest` gets every other argument, argv[0] first, ready for the caller's
    // own parser. False with `error` set when one of them lacks its value.
    static bool ParseCommandLine(int argc, char** argv, CommandLine* out, std::vector<char*>* rest,
                                 std::string* error);
    // Defaults, then the file (the given one, else <dataFolder>/morvela.json when it
    // exists), then the command-line options. nullopt with `error` set on any fault.
    static std::optional<AppConfiguration> Load(const std::filesystem::path& dataFolder, const CommandLine& commandLine,
                                                std::string* error);

    // The configuration in use: the defaults until Install.
    static const AppConfiguration& Current();
    static void Install(AppConfiguration configuration);
    // Called after every Install, in the order added: what is taken from the configuration
    // elsewhere (the catalog's content addresses) is taken again from the new one.
    static void AddInstallListener(std::function<void()> listener);
};

}  // namespace app
