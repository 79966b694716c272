// Tests talk to loopback servers only. An address anywhere else (the configured content
// host, a made-up one in a test) goes to a proxy that refuses at once, so it fails as an
// unreachable host does without a name lookup that can hold a frame for seconds.
// Compiled into every test program, so it is set before any test runs.
#include <cstdlib>
#include <initializer_list>

namespace {

const bool kLoopbackOnly = [] {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY"}) setenv(name, "http://127.0.0.1:9", 1);
    for (const char* name : {"no_proxy", "NO_PROXY"}) setenv(name, "127.0.0.1,localhost,::1", 1);
    for (const char* name : {"all_proxy", "ALL_PROXY"}) unsetenv(name);
    return true;
}();

}  // namespace
