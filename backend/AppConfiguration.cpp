/*
 * Builds the configuration in layers: the built-in JSON text, then a file's JSON, then
 * command-line options, with each address checked before it is stored. ParseCommandLine only sorts
 * the arguments; Load takes its result and stacks the layers on a fresh object, and Install makes
 * such an object the one Current returns. JSON passes through FileReader, which works on a copy,
 * so a fault leaves the real object as it was. The installed object and the listeners are shared
 * by the whole process in function-local statics, with no lock around them.
 */
#include "backend/AppConfiguration.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <system_error>

#include "backend/ZAV_URL.h"
#include "platform/assets/AssetCache.h"
#include "platform/json/JsonValue.h"
#include "platform/web/WebRequest.h"
#include "platform/storage/DataFolder.h"

namespace app {
namespace config {
// `extern` makes this a declaration with external linkage; a plain const at namespace scope would
// be local to this file and need its own value.
extern const std::string_view kDefaultConfigurationText;
}

namespace {

using platform::json::Value;

// A name's position is its index in backendPresets, so the order must match ZAV_URL::UrlType. A
// fifth name would also need the array size and the bound of 4 in ReadBackend raised.
constexpr const char* kPresetNames[4] = {"Production", "TestServer", "Development", "LocalDevEnv"};

// The match is case-sensitive, so an upper-case scheme is not recognised. substr stops at the end
// of a shorter text, which then simply fails to match. `rest` is written only on success.
bool HasSchemePrefix(std::string_view s, std::string_view* rest) {
    for (std::string_view scheme : {std::string_view("https://"), std::string_view("http://")}) {
        if (s.substr(0, scheme.size()) == scheme) {
            *rest = s.substr(scheme.size());
            return true;
        }
    }
    return false;
}

bool HasBlankOrControl(std::string_view s) {
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8, would otherwise be
    // negative and count as control characters.
    for (char c : s)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return true;
    return false;
}

// Scheme, host and maybe a port: a request address is this followed directly by a path.
bool IsServerAddress(std::string_view s) {
    std::string_view rest;
    // The empty test must come before front(), which is undefined on an empty view. A leading ":"
    // would be a port without a host.
    if (!HasSchemePrefix(s, &rest) || rest.empty() || rest.front() == ':' || HasBlankOrControl(rest)) return false;
    // Refusing "/" also refuses a trailing one, which would double the slash that starts a request
    // path. Refusing "@" matters to IsLoopbackOrSecure: in "localhost:x@other" the part before the
    // first colon is not the host.
    return rest.find_first_of("/?#@\\") == std::string_view::npos;
}

// The backend receives passwords and tokens: in clear only to this machine (the devserver).
bool IsLoopbackOrSecure(std::string_view serverAddress) {
    // Expects an address that IsServerAddress has already accepted: a text with neither scheme
    // gets true here, because only plain http is examined further.
    std::string_view host;
    if (!HasSchemePrefix(serverAddress, &host) || serverAddress.substr(0, 8) == "https://") return true;
    // Tested before the port is cut off, since cutting at the first colon would leave just "[".
    // "[::1]" and "[::1]:5080" pass, "[::1]x" does not.
    if (host.substr(0, 5) == "[::1]") return host.size() == 5 || host[5] == ':';
    host = host.substr(0, host.find(':'));
    if (host == "localhost") return true;
    // Digits and dots only, so that a name such as "127.example", which begins like a loopback
    // address but is looked up as a host name, is refused.
    return host.substr(0, 4) == "127." && host.find_first_not_of("0123456789.") == std::string_view::npos;
}

// Ends in mid-sentence because ReadBackend and ApplyOption append the quoted address.
constexpr const char* kPlainHttpProblem =
    "plain http:// is allowed only for this machine (localhost, 127.x.x.x, [::1]), got ";

// Scheme, host and a path; the relative paths of the content are appended to it.
bool IsFolderAddress(std::string_view s, bool endsWithSlash) {
    std::string_view rest;
    if (!HasSchemePrefix(s, &rest) || rest.empty() || rest.front() == '/' || rest.front() == ':' ||
        HasBlankOrControl(rest))
        return false;
    // After a "?" or "#" an appended path would land in the query or fragment instead of the path.
    if (rest.find_first_of("?#\\") != std::string_view::npos) return false;
    // `endsWithSlash` is false only for the --content root, which has just lost its slashes and
    // gets a path that starts with one.
    return !endsWithSlash || s.back() == '/';
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string_view TrimTrailingSlashes(std::string_view s) {
    while (!s.empty() && s.back() == '/') s.remove_suffix(1);
    return s;
}

// Reads one JSON text onto a configuration, member by member, naming the first fault.
class FileReader {
public:
    // Holds a reference and a view, so target and origin must outlive the reader. Members are
    // stored as they are read, which leaves the target half changed after a fault; that is why
    // ApplyText hands in a copy.
    FileReader(AppConfiguration& target, std::string_view origin) : target_(target), origin_(origin) {}

    bool Read(const Value& root) {
        if (root.GetType() != Value::Type::Object) return Fail("", "expected a JSON object, got " + std::string(root.TypeName()));
        // Keys() and Items() run in parallel: index i gives the name and the value of one member.
        // Members absent from the text are not visited, which is how the values of an earlier
        // layer survive.
        for (std::size_t i = 0; i < root.Keys().size(); ++i) {
            const std::string& key = root.Keys()[i];
            const Value& v = root.Items()[i];
            bool ok;
            if (key == "backend")
                ok = ReadBackend(v);
            else if (key == "contentBaseUrl")
                ok = ReadFolderAddress(key, v, target_.contentBaseUrl);
            else if (key == "previewUrl")
                ok = ReadFolderAddress(key, v, target_.previewUrl);
            else if (key == "textureImageUrl")
                ok = ReadFolderAddress(key, v, target_.textureImageUrl);
            else if (key == "anonymousCustomer")
                ok = ReadAnonymousCustomer(v);
            else if (key == "smtp")
                ok = ReadSmtp(v);
            else if (key == "requests")
                ok = ReadRequests(v);
            else
                ok = Unknown(key);
            if (!ok) return false;
        }
        return true;
    }

    const std::string& Error() const { return error_; }

private:
    // Returns false in every case, so a caller can record the fault and leave in one statement.
    // Port 0 in a.json gives "a.json: smtp.port: expected a port number from 1 to 65535"; the
    // empty member used for the root drops the middle part.
    bool Fail(const std::string& member, const std::string& problem) {
        error_ = std::string(origin_) + ": " + (member.empty() ? "" : member + ": ") + problem;
        return false;
    }
    bool Unknown(const std::string& member) { return Fail(member, "unknown member"); }

    // Nothing is converted: a number or null is refused, while an empty text is accepted. On
    // refusal `out` keeps its earlier value.
    bool ReadText(const std::string& member, const Value& v, std::string& out) {
        if (v.GetType() != Value::Type::String) return Fail(member, "expected a text, got " + std::string(v.TypeName()));
        out = v.Text();
        return true;
    }

    // Checks the type only; an empty object passes and changes nothing.
    bool ReadObject(const std::string& member, const Value& v) {
        if (v.GetType() != Value::Type::Object) return Fail(member, "expected an object, got " + std::string(v.TypeName()));
        return true;
    }

    bool ReadBackend(const Value& v) {
        if (!ReadObject("backend", v)) return false;
        for (std::size_t i = 0; i < v.Keys().size(); ++i) {
            const std::string member = "backend." + v.Keys()[i];
            // -1 stands for a name that matches no preset, and is refused before it can serve as
            // an index.
            int preset = -1;
            for (int p = 0; p < 4; ++p)
                if (v.Keys()[i] == kPresetNames[p]) preset = p;
            if (preset < 0) return Unknown(member);
            // Kept in a local until both address checks pass. IsServerAddress has to run first, as
            // IsLoopbackOrSecure relies on its result.
            std::string address;
            if (!ReadText(member, v.Items()[i], address)) return false;
            if (!IsServerAddress(address))
                return Fail(member, "expected an http:// or https:// address without a path or a trailing \"/\", got " +
                                        Quoted(address));
            if (!IsLoopbackOrSecure(address)) return Fail(member, kPlainHttpProblem + Quoted(address));
            target_.backendPresets[static_cast<std::size_t>(preset)] = std::move(address);
        }
        return true;
    }

    bool ReadFolderAddress(const std::string& member, const Value& v, std::string& out) {
        std::string address;
        if (!ReadText(member, v, address)) return false;
        if (!IsFolderAddress(address, true))
            return Fail(member, "expected an http:// or https:// address ending with \"/\", got " + Quoted(address));
        out = std::move(address);
        return true;
    }

    bool ReadAnonymousCustomer(const Value& v) {
        if (!ReadObject("anonymousCustomer", v)) return false;
        for (std::size_t i = 0; i < v.Keys().size(); ++i) {
            const std::string& key = v.Keys()[i];
            const std::string member = "anonymousCustomer." + key;
            if (key == "email") {
                if (!ReadText(member, v.Items()[i], target_.anonymousCustomerEmail)) return false;
            } else if (key == "id") {
                if (!ReadText(member, v.Items()[i], target_.anonymousCustomerId)) return false;
            } else {
                return Unknown(member);
            }
        }
        return true;
    }

    bool ReadSmtp(const Value& v) {
        if (!ReadObject("smtp", v)) return false;
        for (std::size_t i = 0; i < v.Keys().size(); ++i) {
            const std::string& key = v.Keys()[i];
            const Value& item = v.Items()[i];
            const std::string member = "smtp." + key;
            if (key == "account") {
                if (!ReadText(member, item, target_.smtp.account)) return false;
            } else if (key == "host") {
                if (!ReadText(member, item, target_.smtp.host)) return false;
            } else if (key == "user") {
                if (!ReadText(member, item, target_.smtp.user)) return false;
            } else if (key == "caFile") {
                if (!ReadText(member, item, target_.smtp.caFile)) return false;
            } else if (key == "port") {
                // The parser gives non-negative whole numbers as unsigned.
                std::int64_t port = -1;
                if (item.GetType() == Value::Type::Integer) port = item.Integer();
                // Capping at 65536 keeps a number too large for int64 just above the range, so it
                // is refused like 70000. Any other type, such as the text "587", leaves -1 and is
                // refused too.
                if (item.GetType() == Value::Type::Unsigned)
                    port = static_cast<std::int64_t>(std::min<std::uint64_t>(item.Unsigned(), 65536));
                if (port < 1 || port > 65535) return Fail(member, "expected a port number from 1 to 65535");
                target_.smtp.port = static_cast<int>(port);
            } else if (key == "enableSSL") {
                // Strict on purpose of type: neither 1 nor the text "true" is taken for a boolean.
                if (item.GetType() != Value::Type::Boolean)
                    return Fail(member, "expected true or false, got " + std::string(item.TypeName()));
                target_.smtp.enableSSL = item.Bool();
            } else if (key == "pass" || key == "password") {
                // Named separately from unknown members so that the message says where a password
                // goes; its value is not repeated in the message.
                return Fail(member, "passwords belong to the credential store, not to this file");
            } else {
                return Unknown(member);
            }
        }
        return true;
    }

    // A whole number from `low` to `high`.
    bool ReadWhole(const std::string& member, const Value& item, std::int64_t low, std::int64_t high, int& out) {
        // Starts just below the range, so a value that is no whole number fails the range test.
        // With 1 to 3600, an unsigned 10000000000 is capped to 3601 and refused, and an accepted
        // value fits the int it is cast to.
        std::int64_t n = low - 1;
        if (item.GetType() == Value::Type::Integer) n = item.Integer();
        if (item.GetType() == Value::Type::Unsigned)
            n = static_cast<std::int64_t>(std::min<std::uint64_t>(item.Unsigned(), static_cast<std::uint64_t>(high) + 1));
        if (n < low || n > high)
            return Fail(member, "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        out = static_cast<int>(n);
        return true;
    }

    bool ReadRequests(const Value& v) {
        if (!ReadObject("requests", v)) return false;
        for (std::size_t i = 0; i < v.Keys().size(); ++i) {
            const std::string& key = v.Keys()[i];
            const Value& item = v.Items()[i];
            const std::string member = "requests." + key;
            if (key == "timeLimitSeconds") {
                if (!ReadWhole(member, item, 1, 3600, target_.requests.timeLimitSeconds)) return false;
            } else if (key == "downloadTimeLimitSeconds") {
                // The upper bound of one day also keeps Install's conversion in range: 86400 *
                // 1000 = 86400000 milliseconds fits a 32-bit int.
                if (!ReadWhole(member, item, 1, 24 * 3600, target_.requests.downloadTimeLimitSeconds)) return false;
            } else if (key == "maxReplyMiB") {
                if (!ReadWhole(member, item, 1, 4096, target_.requests.maxReplyMiB)) return false;
            } else {
                return Unknown(member);
            }
        }
        return true;
    }

    AppConfiguration& target_;
    std::string_view origin_;
    std::string error_;
};

std::vector<std::function<void()>>& InstallListeners() {
    // A function-local static exists from its first use, so a listener can be added even while
    // other files' globals are still being initialised.
    static std::vector<std::function<void()>> listeners;
    return listeners;
}

AppConfiguration& Storage() {
    // Built from the defaults on first use. Install assigns to this same object, so a reference
    // from Current stays valid but shows the new values afterwards.
    static AppConfiguration current = AppConfiguration::Defaults();
    return current;
}

}  // namespace

std::string_view AppConfiguration::DefaultText() { return config::kDefaultConfigurationText; }

AppConfiguration AppConfiguration::Defaults() {
    AppConfiguration c;
    std::string error;
    // A fault in the built-in text is a programming error with no caller able to correct it, hence
    // an exception instead of a false result.
    if (!c.ApplyText(DefaultText(), "built-in morvela.json", &error)) throw std::logic_error(error);
    return c;
}

bool AppConfiguration::ApplyText(std::string_view text, std::string_view origin, std::string* error) {
    Value root;
    try {
        root = platform::json::Parse(text);
    } catch (const platform::json::JsonError& e) {
        if (error) *error = std::string(origin) + ": not valid JSON: " + e.what();
        return false;
    }
    // The copy starts with the present values, takes the text's members on top and replaces *this
    // only after the whole text was read. A fault in the last member therefore also discards the
    // earlier ones.
    AppConfiguration copy = *this;
    FileReader reader(copy, origin);
    if (!reader.Read(root)) {
        if (error) *error = reader.Error();
        return false;
    }
    *this = std::move(copy);
    return true;
}

bool AppConfiguration::ApplyFile(const std::filesystem::path& file, bool required, std::string* error) {
    std::error_code ec;
    // The error_code overload gives false instead of throwing, so a path that cannot be examined
    // counts as missing.
    if (!std::filesystem::exists(file, ec)) {
        if (!required) return true;
        if (error) *error = file.string() + ": no such configuration file";
        return false;
    }
    auto text = platform::DataFolder::ReadText(file);
    // A file that exists but cannot be read is an error even when it is optional; otherwise its
    // settings would be dropped without a word.
    if (!text) {
        if (error) *error = file.string() + ": the configuration file cannot be read";
        return false;
    }
    return ApplyText(*text, file.string(), error);
}

// Each branch finishes its checks before it assigns, so a refused option changes nothing.
bool AppConfiguration::ApplyOption(std::string_view name, std::string_view value, std::string* error) {
    auto fail = [&](const std::string& problem) {
        if (error) *error = std::string(name) + ": " + problem;
        return false;
    };
    if (name == "--backend") {
        std::string_view address = TrimTrailingSlashes(value);
        if (!IsServerAddress(address))
            return fail("expected an http:// or https:// address without a path, got " + Quoted(value));
        if (!IsLoopbackOrSecure(address)) return fail(kPlainHttpProblem + Quoted(value));
        // The address replaces the preset selected at this moment, so the selection has to be made
        // before Load; the other presets keep theirs. Cast to unsigned, an index below zero turns
        // huge, and one comparison refuses both ends.
        auto preset = static_cast<std::size_t>(ZAV::Integration::ZAV_URL::SelectedBaseURL());
        if (preset >= backendPresets.size()) return fail("no backend preset is selected");
        backendPresets[preset] = std::string(address);
        return true;
    }
    if (name == "--content") {
        std::string_view root = TrimTrailingSlashes(value);
        if (!IsFolderAddress(root, false))
            return fail("expected the content server's http:// or https:// address, got " + Quoted(value));
        // The trimmed root and the leading slash of the path constants meet in exactly one "/".
        // textureImageUrl is not derived from this root and stays as it was.
        contentBaseUrl = std::string(root) + ContentBasePath;
        previewUrl = std::string(root) + PreviewPath;
        return true;
    }
    return fail("unknown configuration option");
}

bool AppConfiguration::ParseCommandLine(int argc, char** argv, CommandLine* out, std::vector<char*>* rest,
                                        std::string* error) {
    CommandLine parsed;
    std::vector<char*> others;
    // The pointers in `rest` are argv's own, not copies of the text. {app, --backend, A, -v} gives
    // the option (--backend, A) and the rest {app, -v}.
    if (argc > 0) others.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Only the exact words match; a joined form such as "--backend=A" goes to the caller's
        // parser.
        if (arg != "--backend" && arg != "--content" && arg != "--config") {
            others.push_back(argv[i]);
            continue;
        }
        if (i + 1 >= argc) {
            if (error) *error = std::string(arg) + " needs a value";
            return false;
        }
        // The next argument is the value whatever it looks like, and the extra increment keeps it
        // out of `rest`. Values are checked later, in ApplyOption.
        std::string value = argv[++i];
        // A repeated --config keeps the last file, while repeated options are all kept and applied
        // in turn, so there too the last one wins.
        if (arg == "--config")
            parsed.configFile = value;
        else
            parsed.options.emplace_back(std::string(arg), std::move(value));
    }
    // Written only after the whole line was read, so a failed call leaves both outputs untouched.
    if (out) *out = std::move(parsed);
    if (rest) *rest = std::move(others);
    return true;
}

std::optional<AppConfiguration> AppConfiguration::Load(const std::filesystem::path& dataFolder,
                                                       const CommandLine& commandLine, std::string* error) {
    AppConfiguration c = Defaults();
    bool ok = commandLine.configFile ? c.ApplyFile(*commandLine.configFile, true, error)
                                     : c.ApplyFile(dataFolder / FileName, false, error);
    if (!ok) return std::nullopt;
    for (const auto& [name, value] : commandLine.options)
        if (!c.ApplyOption(name, value, error)) return std::nullopt;
    return c;
}

const AppConfiguration& AppConfiguration::Current() { return Storage(); }

void AppConfiguration::Install(AppConfiguration configuration) {
    // The web limits are set before the listeners run, so requests a listener starts already fall
    // under them.
    platform::WebRequests::SetDefaultTimeLimitMs(configuration.requests.timeLimitSeconds * 1000);
    // Widened before the shift: 16 MiB is 16777216 bytes, but the permitted 4096 MiB would
    // overflow a 32-bit int.
    platform::WebRequests::SetMaxReplyBytes(static_cast<std::size_t>(configuration.requests.maxReplyMiB) << 20);
    platform::AssetCache::SetDownloadTimeLimitMs(configuration.requests.downloadTimeLimitSeconds * 1000);
    // Must come before the listeners, which read the new values through Current.
    Storage() = std::move(configuration);
    for (const auto& listener : InstallListeners()) listener();
}

void AppConfiguration::AddInstallListener(std::function<void()> listener) {
    InstallListeners().push_back(std::move(listener));
}

}  // namespace app
