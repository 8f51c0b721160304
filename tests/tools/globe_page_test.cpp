// The globe page folder and the server of `duvovo view`: a folder is made whole beside its
// target and put in place at once, only over an empty folder or one of its own; the server
// gives the folder's files and nothing outside it.
#include "tools/output/GlobePage.h"
#include "tools/command/PageServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Creates the missing parent folders and overwrites an existing file. The temporary stream closes
// at the end of its statement, so the text is in the file before the caller goes on.
void Put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A file that can't be opened reads as "", so comparing with a non-empty text also checks that the
// file exists.
std::string Read(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A scratch folder with a stand-in for the CesiumJS build, which DUVOVO_CESIUM_DIR names.
class GlobePageTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X's, so this has to be a writable array. A
        // folder for each test keeps tests that run side by side apart.
        char pattern[] = "/tmp/duvovo-page-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        root_ = pattern;
        const fs::path cesium = root_ / "cesium-build";
        for (const char* file :
             {"Cesium.js", "Workers/worker.js", "Widgets/widgets.css",
              "Assets/approximateTerrainHeights.json", "Assets/IAU2006_XYS/a.json",
              "Assets/Images/logo.png", "Assets/Textures/NaturalEarthII/0/0/0.jpg",
              "Assets/Textures/SkyBox/px.jpg", "Assets/Textures/moonSmall.jpg",
              "ThirdParty/unused.wasm"})
            Put(cesium / file, file);
        ::setenv("DUVOVO_CESIUM_DIR", cesium.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("DUVOVO_CESIUM_DIR");
        // remove_all deletes symbolic links themselves and does not follow them, so the links that
        // some tests make are no trouble.
        fs::remove_all(root_);
    }
    // The names in the scratch folder but the CesiumJS stand-in.
    std::vector<std::string> Entries() const {
        // Hidden names are listed too, so a leftover ".duvovo-page-..." folder shows up in the
        // comparisons. The names are sorted because directory_iterator gives them in no set order.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_))
            if (entry.path().filename() != "cesium-build") names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path root_;
};

}  // namespace

TEST_F(GlobePageTest, makes_the_page_beside_the_target_and_puts_it_in_place_at_once) {
    const fs::path target = root_ / "page";
    std::string reason;
    // The calls go in this order: Open prepares the new folder, the caller writes the flight to
    // FlightPath(), and Replace puts it at the target. Open reports failure by a null page and a
    // reason, Replace by a non-empty string.
    auto page = CGlobePage::Open(target.string(), &reason);
    ASSERT_NE(nullptr, page) << reason;
    Put(page->FlightPath(), "[]");
    EXPECT_FALSE(fs::exists(target));  // nothing shows until the page is whole
    EXPECT_EQ("", page->Replace());
    EXPECT_EQ("[]", Read(target / "flight.czml"));
    for (const char* file : {"index.html", "page.js", "page.css", kPageMarker, "cesium/Cesium.js",
                             "cesium/Workers/worker.js", "cesium/Assets/Textures/moonSmall.jpg"})
        EXPECT_TRUE(fs::is_regular_file(target / file)) << file;
    EXPECT_FALSE(fs::exists(target / "cesium/ThirdParty"));  // what the page does not use stays out
    // The page is dropped before the entries are listed, so a working folder that outlives its
    // object would be seen.
    page.reset();
    EXPECT_EQ(std::vector<std::string>{"page"}, Entries());
}

TEST_F(GlobePageTest, replaces_a_page_of_its_own_whole_and_an_empty_folder) {
    const fs::path target = root_ / "page";
    std::string reason;
    // Round 0 finds no target, and round 1 finds the page that round 0 put there.
    for (int round = 0; round < 2; ++round) {
        auto page = CGlobePage::Open(target.string(), &reason);
        ASSERT_NE(nullptr, page) << reason;
        Put(page->FlightPath(), "round " + std::to_string(round));
        if (round == 1) {
            EXPECT_TRUE(fs::exists(target / "stale.txt"));  // the old page stays till then
        }
        ASSERT_EQ("", page->Replace());
        // Added only after round 0 is in place. Copying the new files over the old folder would
        // leave it behind, so its absence after round 1 shows that the folder itself was
        // exchanged.
        if (round == 0) Put(target / "stale.txt", "left in the old page");
    }
    EXPECT_EQ("round 1", Read(target / "flight.czml"));
    EXPECT_FALSE(fs::exists(target / "stale.txt"));  // the old folder went as a whole
    EXPECT_EQ(std::vector<std::string>{"page"}, Entries());

    fs::create_directory(root_ / "empty");
    // The trailing slash is deliberate: the last component of such a path is empty, yet the page
    // must land in "empty" and not inside it or beside it under another name.
    auto page = CGlobePage::Open((root_ / "empty/").string(), &reason);
    ASSERT_NE(nullptr, page) << reason;
    EXPECT_EQ("", page->Replace());
    EXPECT_TRUE(fs::exists(root_ / "empty" / kPageMarker));
}

TEST_F(GlobePageTest, refuses_what_it_did_not_write_and_leaves_it_alone) {
    Put(root_ / "photos" / "holiday.jpg", "precious");
    Put(root_ / "file", "a file");
    // The link leads to a real folder but is still refused as "not a folder": the target is judged
    // as it stands, without following it.
    fs::create_directory_symlink(root_ / "photos", root_ / "link");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"photos", "did not write"},
        {"file", "not a folder"},
        {"link", "not a folder"},
        {"missing/page", "No such file"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so that the message of an earlier refusal can't satisfy a
        // later check.
        std::string reason;
        EXPECT_EQ(nullptr, CGlobePage::Open((root_ / c.name).string(), &reason)) << c.name;
        EXPECT_NE(std::string::npos, reason.find(c.reason)) << c.name << ": " << reason;
    }
    EXPECT_EQ("precious", Read(root_ / "photos" / "holiday.jpg"));
    EXPECT_EQ("a file", Read(root_ / "file"));
    // "missing" isn't in the list either: a refused Open does not create the parent folder of its
    // target.
    EXPECT_EQ((std::vector<std::string>{"file", "link", "photos"}), Entries());  // no leftovers
}

TEST_F(GlobePageTest, refuses_a_target_taken_meanwhile_and_drops_its_new_folder) {
    const fs::path target = root_ / "page";
    std::string reason;
    auto page = CGlobePage::Open(target.string(), &reason);
    ASSERT_NE(nullptr, page) << reason;
    // Open saw no target, and now there is a folder with a foreign file in it. Replace must
    // therefore look at the target again and not rely on what Open found.
    Put(target / "notes.txt", "written by someone else");
    EXPECT_NE("", page->Replace());
    page.reset();
    EXPECT_EQ("written by someone else", Read(target / "notes.txt"));
    EXPECT_EQ(std::vector<std::string>{"page"}, Entries());
}

TEST_F(GlobePageTest, removes_what_killed_runs_left_and_nothing_of_runs_that_go_on) {
    const pid_t child = ::fork();
    // _exit leaves at once, without running the test program's exit handlers or flushing its
    // buffers a second time in the child.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    // Waiting also reaps the child. Until then it would be a zombie, whose process id still counts
    // as existing.
    ASSERT_EQ(child, ::waitpid(child, nullptr, 0));  // a process that no longer runs
    const auto leftover = [&](long pid, int n) {
        const std::string name =
            ".duvovo-page-" + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
        Put(root_ / name / "cesium" / "Cesium.js", "x");
        return name;
    };
    const std::string dead = leftover(child, 0);
    // The parent process goes on running during the test, so this folder stands for a run still at
    // work.
    const std::string alive = leftover(::getppid(), 0);
    // It has the same dead process id as the first folder and differs only in its number and its
    // lock, so the lock alone must save it.
    const std::string held = leftover(child, 1);  // its process is gone, yet it is locked
    const int lock = ::open((root_ / held).c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(0, ::flock(lock, LOCK_EX));
    // An flock belongs to the open file, which fork shares. Once this process closes its
    // descriptor, the child's copy alone keeps the lock, until the child is killed.
    const pid_t locker = ::fork();  // the lock is held by another open file of another process
    if (locker == 0) {
        ::pause();
        ::_exit(0);
    }
    ::close(lock);
    std::string reason;
    auto page = CGlobePage::Open((root_ / "page").string(), &reason);
    ::kill(locker, SIGKILL);
    ::waitpid(locker, nullptr, 0);
    // Checked only after the locker is killed and reaped: a failed ASSERT leaves the test at once
    // and would otherwise leave that process paused.
    ASSERT_NE(nullptr, page) << reason;
    // Replace was never called, so it is Open that clears away the leftovers.
    EXPECT_FALSE(fs::exists(root_ / dead));
    EXPECT_TRUE(fs::exists(root_ / alive));
    EXPECT_TRUE(fs::exists(root_ / held));
}

TEST_F(GlobePageTest, says_so_when_cesium_is_not_installed) {
    ::setenv("DUVOVO_CESIUM_DIR", (root_ / "nowhere").c_str(), 1);
    std::string reason;
    EXPECT_EQ(nullptr, CGlobePage::Open((root_ / "page").string(), &reason));
    EXPECT_NE(std::string::npos, reason.find("CesiumJS is not installed")) << reason;
    EXPECT_FALSE(fs::exists(root_ / "page"));
}

TEST_F(GlobePageTest, serves_the_folder_s_files_and_nothing_outside_it) {
    const fs::path site = root_ / "site";
    Put(site / "index.html", "home");
    Put(site / "sub" / "index.html", "sub home");
    Put(site / "a b.js", "spaced");
    Put(root_ / "secret.txt", "outside");
    // The two links differ only in where they lead: "out" leaves the site and must give nothing,
    // "in" stays within it and is served as the file it points to.
    fs::create_symlink(root_ / "secret.txt", site / "out");
    fs::create_symlink(site / "a b.js", site / "in");
    // Resolved of links, as the expected paths below are, so that the results can be compared as
    // plain strings.
    const std::string real = fs::canonical(site).string();
    // Query and fragment are cut off and percent codes are decoded before the path is judged, so
    // "%2e%2e" counts as "..". "/sub/../index.html" is refused although it would end inside the
    // site. A zero byte, a bad code such as "%zz" and a target without a leading slash give
    // nothing.
    const struct {
        const char* target;
        const char* file;  // relative to the site, or "" for nothing served
    } cases[] = {
        {"/", "index.html"},
        {"/index.html?v=2#top", "index.html"},
        {"/sub/", "sub/index.html"},
        {"/sub", "sub/index.html"},
        {"/a%20b.js", "a b.js"},
        {"//./a%20b.js", "a b.js"},
        {"/in", "a b.js"},
        {"/../secret.txt", ""},
        {"/%2e%2e/secret.txt", ""},
        {"/sub/%2E%2E/%2e%2e/secret.txt", ""},
        {"/sub/../index.html", ""},
        {"/out", ""},
        {"/missing.js", ""},
        {"/index.html%00.js", ""},
        {"/%zz", ""},
        {"index.html", ""},
        {"http://example/index.html", ""},
    };
    for (const auto& c : cases) {
        // The empty name is handled apart, because site / "" would resolve to the site folder
        // itself.
        const std::string expected = *c.file ? fs::canonical(site / c.file).string() : "";
        EXPECT_EQ(expected, ServedFile(real, c.target)) << c.target;
    }
}

namespace {

// One request to 127.0.0.1:port; the whole answer, or "" when none came in time.
std::string Ask(int port, const std::string& request) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // Bounds each wait in recv to ten seconds, so a server that never answers fails the test
    // instead of hanging it.
    const timeval timeout{10, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    // MSG_NOSIGNAL makes a send to a closed connection return an error, where SIGPIPE would end
    // the whole test program.
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(s, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        // Reads until the server closes the connection (0) or a wait fails or times out (-1). The
        // length in the header isn't used, so a connection kept open would cost the full timeout.
        for (ssize_t got; (got = ::recv(s, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<size_t>(got));
    }
    ::close(s);
    return answer;
}

}  // namespace

TEST_F(GlobePageTest, answers_on_the_loopback_until_stopped) {
    Put(root_ / "site" / "index.html", "<p>home</p>");
    Put(root_ / "site" / "flight.czml", "[]");
    std::string reason;
    // Port 0 lets the system pick a free port, which Port() then tells, so test runs don't compete
    // for a fixed one.
    auto server = CPageServer::Open((root_ / "site").string(), 0, &reason);
    ASSERT_NE(nullptr, server) << reason;
    ASSERT_GT(server->Port(), 0);
    // Serve blocks until Stop, so it runs on its own thread. The future's destructor waits for
    // that thread, which is why the checks before Stop are EXPECT: an ASSERT that left the test
    // early would wait for a server nobody had stopped.
    auto serving = std::async(std::launch::async, [&] { server->Serve(); });

    const std::string home = Ask(server->Port(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(0u, home.find("HTTP/1.1 200 OK\r\n")) << home;
    EXPECT_NE(std::string::npos, home.find("Content-Type: text/html"));
    EXPECT_NE(std::string::npos, home.find("Content-Length: 11\r\n"));
    // The body is 3 + 4 + 4 = 11 bytes, and finding it at size - 11 shows that nothing follows it.
    EXPECT_EQ(home.size() - 11, home.find("<p>home</p>"));
    const std::string head = Ask(server->Port(), "HEAD /flight.czml HTTP/1.1\r\n\r\n");
    EXPECT_NE(std::string::npos, head.find("Content-Type: application/json"));
    // The first blank line is also the last four bytes, so the answer ends with its headers.
    EXPECT_EQ(head.size() - 4, head.find("\r\n\r\n"));  // no body
    // The request goes out as raw text, so the ".." reaches the server as written. A file that
    // can't be served gives 404, a method other than those served 405, and a line that isn't a
    // request 400.
    EXPECT_EQ(0u, Ask(server->Port(), "GET /../secret HTTP/1.1\r\n\r\n").find("HTTP/1.1 404"));
    EXPECT_EQ(0u, Ask(server->Port(), "POST / HTTP/1.1\r\n\r\n").find("HTTP/1.1 405"));
    EXPECT_EQ(0u, Ask(server->Port(), "nonsense\r\n\r\n").find("HTTP/1.1 400"));

    // Called from this thread while Serve runs on the other; Serve must then return within the
    // time allowed below.
    server->Stop();
    ASSERT_EQ(std::future_status::ready, serving.wait_for(std::chrono::seconds(30)));
}
