// The built-in copy of morvela.json beside this file (a test keeps the two equal).
#include <string_view>

namespace app::config {

// A const at namespace scope is private to its source file by default; this earlier extern
// declaration gives it external linkage, so other files can link to it.
extern const std::string_view kDefaultConfigurationText;
// The text begins at the brace and includes the line break after the last one, which counts in an
// exact comparison. The view refers to a literal, so it stays valid for the whole run.
const std::string_view kDefaultConfigurationText = R"morvela_json({
  "backend": {
    "Production": "https://api.morvela.example",
    "TestServer": "https://test-api.morvela.example",
    "Development": "https://dev-api.morvela.example:8443",
    "LocalDevEnv": "https://localhost:44301"
  },
  "contentBaseUrl": "https://icerik.morvela.example/pre/Quarlin/furnitureapp_2018/",
  "previewUrl": "https://icerik.morvela.example/pre/Quarlin/onizleme/",
  "textureImageUrl": "https://gorsel.morvela.example/",
  "anonymousCustomer": {
    "email": "",
    "id": "00000000-0000-0000-0000-000000000000"
  },
  "smtp": {
    "account": "NUVSmtpConf",
    "host": "",
    "port": 587,
    "enableSSL": true,
    "user": "",
    "caFile": ""
  },
  "requests": {
    "timeLimitSeconds": 60,
    "downloadTimeLimitSeconds": 600,
    "maxReplyMiB": 16
  }
}
)morvela_json";

}  // namespace app::config
