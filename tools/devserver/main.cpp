// devserver --port N --data FILE --content DIR [--seed FILE]
// devserver --hash-password PASSWORD   ("-" reads the password from the first input line)
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Passwords.h"

namespace {

// Returns 2 for a bad command line, so callers can tell it from the 1 returned when the server
// fails to start.
int Usage() {
    std::fprintf(stderr,
                 "usage: devserver [--port N] [--data FILE] [--content DIR] [--seed FILE]\n"
                 "       devserver --hash-password PASSWORD|-\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    devserver::DevServerOptions options;
    options.captureRequests = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option in last place has no value and falls through to Usage: with only "--port",
        // argc is 2 and i + 1 < argc is 2 < 2.
        bool hasValue = i + 1 < argc;
        if (arg == "--hash-password" && hasValue) {
            std::string password = argv[++i];
            // Reading from input keeps the password off the command line; input that ends before
            // any line gives Usage.
            if (password == "-" && !std::getline(std::cin, password)) return Usage();
            std::printf("%s\n", devserver::HashPassword(password).c_str());
            return 0;
        } else if (arg == "--port" && hasValue) {
            try {
                options.port = std::stoi(argv[++i]);
            } catch (const std::exception&) {
                return Usage();
            }
            // Catches numbers that fit an int but not a port, such as 70000; 0 passes.
            if (options.port < 0 || options.port > 65535) return Usage();
        } else if (arg == "--data" && hasValue) {
            options.dataFile = argv[++i];
        } else if (arg == "--content" && hasValue) {
            options.contentDir = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            options.seedFile = argv[++i];
        } else {
            return Usage();
        }
    }
    options.accessLog = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        // Output to a pipe or file is block-buffered, so without the flush lines would show up
        // late.
        std::fflush(stdout);
    };

    // Blocked before the server's threads start, so only the sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    devserver::DevServer server(options);
    try {
        server.Start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "devserver: %s\n", e.what());
        return 1;
    }
    std::printf("devserver listening on %s\n", server.BaseUrl().c_str());
    std::fflush(stdout);
    int signal = 0;
    // Holds the main thread until SIGINT or SIGTERM arrives, so Stop runs as ordinary code, not
    // inside a signal handler.
    sigwait(&stopSignals, &signal);
    server.Stop();
    return 0;
}
