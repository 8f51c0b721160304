/*
 * Serves a folder over HTTP until SIGINT or SIGTERM arrives. RunView blocks in Serve, and the
 * signal handler reaches the server through the shared pointer running to stop it.
 */
#include "tools/command/ViewCommand.h"

#include "tools/command/ExitStatus.h"
#include "tools/output/GlobePage.h"
#include "tools/command/PageServer.h"

#include <csignal>
#include <filesystem>

namespace {

CPageServer* running = nullptr;  // for the signal handler

extern "C" void StopServing(int) {
    if (running != nullptr) running->Stop();
}

}  // namespace

int RunView(const ViewOptions& options, std::ostream& out, std::ostream& errors) {
    std::string reason;
    const auto server = CPageServer::Open(options.folder, options.port.value_or(0), &reason);
    if (!server) {
        errors << "duvovo: cannot serve " << options.folder << ": " << reason << '\n';
        return kExitBadInput;
    }
    std::error_code error;
    // A missing index.html only draws a warning, and serving goes ahead.
    if (!std::filesystem::is_regular_file(std::filesystem::path(options.folder) / "index.html",
                                          error))
        errors << "duvovo: warning: " << options.folder
               << " has no index.html: write a page into it with --html\n";
    // Set before the handlers are installed, so that a signal arriving at once finds the server.
    running = server.get();
    struct sigaction action {};
    action.sa_handler = StopServing;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    out << "Serving " << options.folder << " at http://127.0.0.1:" << server->Port()
        << "/ (Ctrl-C stops)" << std::endl;
    server->Serve();
    // The handlers stay installed, so the pointer is cleared before the server is destroyed on
    // return.
    running = nullptr;
    out << "Stopped" << std::endl;
    return kExitSuccess;
}
