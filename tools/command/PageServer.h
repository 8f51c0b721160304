// A small HTTP server for a globe page folder, on 127.0.0.1 only: GET and HEAD of the
// folder's regular files, "/" and folders as their index.html. A page loads its scripts,
// workers and imagery from it; browsers refuse to start CesiumJS's workers for a page
// opened from the file system.
//
// Nothing outside the folder is served: the path is percent-decoded, a ".." segment or a
// NUL is refused, and the file's real path (symbolic links resolved) must lie within the
// folder's. Each connection is served on a thread of its own and closed after one answer.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CPageServer {
public:
    // Listens on 127.0.0.1:port, or a free port for 0; null with *reason set on failure.
    static std::unique_ptr<CPageServer> Open(const std::string& folder, int port,
                                             std::string* reason);
    ~CPageServer();
    CPageServer(const CPageServer&) = delete;
    CPageServer& operator=(const CPageServer&) = delete;

    int Port() const { return port_; }
    // Answers requests until Stop, then waits for the connections being served.
    void Serve();
    // Makes Serve return; safe from any thread and from a signal handler.
    void Stop();

private:
    struct Connection {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    CPageServer(std::string root, int listener, int port, int wakeRead, int wakeWrite)
        : root_(std::move(root)),
          listener_(listener),
          port_(port),
          wakeRead_(wakeRead),
          wakeWrite_(wakeWrite) {}
    void Answer(int socket) const;
    void JoinFinished(bool all);

    std::string root_;  // the folder's real path
    int listener_;
    int port_;
    int wakeRead_, wakeWrite_;
    std::vector<Connection> connections_;
};

// The path of the file that a request's target names within `root` (a real path), or ""
// when it names nothing there that may be served. Targets carry a query or not, and may
// be percent-encoded.
std::string ServedFile(const std::string& root, const std::string& target);

// The media type of a file, by its extension.
const char* MediaType(const std::string& path);
