/*
 * Serves the files of one folder over HTTP on the loopback address, with one thread and one
 * request per connection. CPageServer::Open resolves the folder and sets up the listening socket
 * and a wake pipe. Serve waits on both and gives each accepted socket to Answer on a new thread,
 * which reads the request line, maps the target to a file through ServedFile and sends it. Stop
 * writes to the pipe, which ends Serve once the running connections are joined.
 */
#include "tools/command/PageServer.h"

#include "tools/output/TextFormat.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checked before each read, so the head may pass it by up to one buffer.
constexpr size_t kMostRequestBytes = 16 * 1024;
constexpr int kReceiveSeconds = 10;  // a connection that sends nothing is dropped

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The decoded path, or nothing for a malformed escape.
bool PercentDecoded(const std::string& text, std::string* decoded) {
    decoded->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded->push_back(text[i]);
            continue;
        }
        // Both digits must lie within the text, so a "%4" at its end is malformed. "%2F" gives 2 *
        // 16 + 15 = 47, a slash.
        const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) return false;
        decoded->push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return true;
}

// Resolves links and dots to an absolute path, or gives an empty string when the path cannot be
// resolved, for one because it does not exist.
std::string RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return "";
    std::string result = real;
    std::free(real);
    return result;
}

bool SendAll(int socket, const char* bytes, size_t size) {
    while (size > 0) {
        // One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
        // connection closed by the browser into an error here; otherwise SIGPIPE could end the
        // whole process.
        const ssize_t sent = ::send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

void SendStatus(int socket, const char* status) {
    const std::string body = std::string(status) + "\n";
    const std::string head = std::string("HTTP/1.1 ") + status +
                             "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    SendAll(socket, head.data(), head.size()) && SendAll(socket, body.data(), body.size());
}

void SendFile(int socket, const std::string& path, bool withBody) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    // Type and size are taken from the open descriptor, so they belong to the very file that is
    // read below.
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (fd >= 0) ::close(fd);
        SendStatus(socket, "404 Not Found");
        return;
    }
    // No caching: a page folder is replaced whole when its flight is written again.
    const std::string head = std::string("HTTP/1.1 200 OK\r\nContent-Type: ") + MediaType(path) +
                             "\r\nContent-Length: " + std::to_string(status.st_size) +
                             "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
    bool ok = SendAll(socket, head.data(), head.size());
    char buffer[64 * 1024];
    while (ok && withBody) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        ok = SendAll(socket, buffer, static_cast<size_t>(got));
    }
    ::close(fd);
}

// The request line's method and target, once the head has arrived.
bool ReadRequestLine(int socket, std::string* method, std::string* target) {
    std::string head;
    char buffer[2048];
    while (head.find("\r\n\r\n") == std::string::npos && head.find("\n\n") == std::string::npos) {
        if (head.size() > kMostRequestBytes) return false;
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        // The peer closed the connection or the receive timeout ran out; Answer then replies with
        // 400.
        if (got <= 0) return false;
        head.append(buffer, static_cast<size_t>(got));
    }
    const size_t lineEnd = head.find_first_of("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const size_t first = line.find(' ');
    // A missing first space carries over as npos, so one test covers both. In "GET /a HTTP/1.1"
    // the spaces are at 3 and 6, which gives "GET" and "/a".
    const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (second == std::string::npos) return false;
    *method = line.substr(0, first);
    *target = line.substr(first + 1, second - first - 1);
    return true;
}

}  // namespace

const char* MediaType(const std::string& path) {
    struct Type {
        const char* extension;
        const char* type;
    };
    static constexpr Type kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".czml", "application/json"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".xml", "application/xml"},
        {".wasm", "application/wasm"},
        {".txt", "text/plain; charset=utf-8"},
    };
    const std::string extension = LowerExtension(path);
    for (const Type& t : kTypes)
        if (extension == t.extension) return t.type;
    return "application/octet-stream";
}

// Returns the real path of a regular file below root, or an empty string for anything else. Root
// must already be resolved, as Open does it, because the result is compared with it as text.
std::string ServedFile(const std::string& root, const std::string& target) {
    std::string path;
    // Query and fragment are cut off before decoding, so an encoded "%3F" stays part of the file
    // name. The split into segments comes after decoding, so an encoded slash or dot counts like a
    // plain one.
    if (!PercentDecoded(target.substr(0, target.find_first_of("?#")), &path)) return "";
    // A NUL character would end the path early in the system calls, which would then see another
    // path than the one checked here.
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return "";
    // Segment by segment: ".." could climb out of the folder, "." and "" stay put.
    std::string relative;
    // For "/" the only segment is empty, so `relative` stays empty and the root folder itself is
    // looked up.
    for (size_t begin = 1; begin <= path.size();) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(begin, end - begin);
        if (segment == "..") return "";
        if (!segment.empty() && segment != ".") relative += "/" + segment;
        begin = end + 1;
    }
    std::string real = RealPath(root + relative);
    struct stat status {};
    if (!real.empty() && ::stat(real.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        real = RealPath(real + "/index.html");
    // Compared after links are resolved, so a link leading out of the folder is refused. The added
    // slash keeps a root of "/srv/page" from matching "/srv/page2/a.html".
    if (real.empty() || real.compare(0, root.size() + 1, root + "/") != 0) return "";
    if (::stat(real.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return "";
    return real;
}

std::unique_ptr<CPageServer> CPageServer::Open(const std::string& folder, int port,
                                               std::string* reason) {
    const std::string root = RealPath(folder);
    struct stat status {};
    if (root.empty() || ::stat(root.c_str(), &status) != 0) {
        *reason = std::strerror(errno);
        return nullptr;
    }
    if (!S_ISDIR(status.st_mode)) {
        *reason = "not a folder";
        return nullptr;
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // With port 0 the system picks a free one; getsockname below reads back the port really bound.
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const int one = 1;
    int wake[2] = {-1, -1};
    // Each call runs only when those before it succeeded, so errno belongs to the first failure;
    // it is read before close can change it. The pipe comes last, so a failure leaves only the
    // listener to close.
    if (listener < 0 || ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 64) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        *reason = std::strerror(errno);
        if (listener >= 0) ::close(listener);
        return nullptr;
    }
    return std::unique_ptr<CPageServer>(
        new CPageServer(root, listener, ntohs(address.sin_port), wake[0], wake[1]));
}

CPageServer::~CPageServer() {
    // The threads use this object, so they must end before its members go. Serve must have
    // returned by then, since it uses the descriptors closed here.
    JoinFinished(true);
    ::close(listener_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

// Serve does not read the byte, so the pipe stays readable: a Stop that comes before Serve still
// makes it return at once.
void CPageServer::Stop() {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written =
        ::write(wakeWrite_, &byte, 1);  // a full pipe wakes too
}

void CPageServer::Serve() {
    for (;;) {
        pollfd waits[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (waits[1].revents != 0) break;
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) continue;
        const timeval timeout{kReceiveSeconds, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        // Clearing up at each new connection keeps the list from growing with every request
        // served.
        JoinFinished(false);
        // Shared by the thread and its list entry, because entries move when the list grows or is
        // rebuilt; the thread's own copy of the pointer stays valid.
        auto done = std::make_shared<std::atomic<bool>>(false);
        connections_.push_back({std::thread([this, socket, done] {
                                    Answer(socket);
                                    ::close(socket);
                                    done->store(true);
                                }),
                                done});
    }
    JoinFinished(true);
}

// Joins every thread, or only those that have set their flag, so the accept loop is not held up by
// a slow connection. The list has no lock: only the thread in Serve, and later the destructor, may
// call this.
void CPageServer::JoinFinished(bool all) {
    std::vector<Connection> running;
    for (Connection& c : connections_) {
        if (all || c.done->load()) {
            if (c.thread.joinable()) c.thread.join();
        } else {
            // Moved on unjoined, since destroying a joinable std::thread would terminate the
            // process.
            running.push_back(std::move(c));
        }
    }
    connections_ = std::move(running);
}

// Runs on several threads at once and only reads root_, so it needs no lock. The caller closes the
// socket.
void CPageServer::Answer(int socket) const {
    std::string method, target;
    if (!ReadRequestLine(socket, &method, &target)) {
        SendStatus(socket, "400 Bad Request");
        return;
    }
    if (method != "GET" && method != "HEAD") {
        SendStatus(socket, "405 Method Not Allowed");
        return;
    }
    const std::string file = ServedFile(root_, target);
    if (file.empty()) {
        SendStatus(socket, "404 Not Found");
        return;
    }
    SendFile(socket, file, method == "GET");
}
