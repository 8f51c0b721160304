/*
 * Checks that a regular file is read whole, with a distinct error for each refusal in the table,
 * and that a replacement keeps a file's links, owner and mode. The tests work through the
 * fixture's own temporary folder and list its entries, because a temporary file shows up there as
 * one name too many. Forked children caught in mid-write by a file size limit play the dead and
 * the live writers. The last test races replacements against a thread that swaps the target with a
 * FIFO.
 */
#include "platform/WholeFile.h"

#include "platform/Utf8Text.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::u16string Wide(const std::string& utf8) { return Utf16FromUtf8(utf8); }

// A file that cannot be opened reads as an empty string, so the tests compare against texts that
// are not empty.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The stream is a temporary object, closed at the end of the statement, so the bytes are in the
// file before the caller goes on. A failure to open or write is not reported.
void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

BOOL Replace(const std::string& path, std::string_view bytes) {
    return ReplaceFileContentsW(Wide(path).c_str(), bytes.data(), bytes.size());
}

// Lists temporaries as well as targets. The names are sorted because a directory iterator promises
// no order, and the tests compare whole lists.
std::vector<std::string> Entries(const CTempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class WholeFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.Exists()); }
    CTempFolder folder;
};

TEST_F(WholeFile, reads_regular_files_only_and_says_why_not) {
    WriteBytes(folder / "a.xml", "route\r\nbytes");
    ASSERT_EQ(0, mkdir((folder / "dir.xml").c_str(), 0755));
    ASSERT_EQ(0, mkfifo((folder / "fifo.xml").c_str(), 0644));  // opening it would block
    // A marker that shows whether a call touched the output: success must overwrite it, a refusal
    // must leave it.
    std::string bytes = "kept";
    ASSERT_TRUE(ReadRegularFileW(Wide(folder / "a.xml").c_str(), 100, &bytes));
    EXPECT_EQ("route\r\nbytes", bytes);

    struct Case {
        std::u16string path;
        size_t maxBytes;
        DWORD error;
    };
    // Each case reaches a different error. The text in a.xml is 5 + 2 + 5 = 12 bytes, so a limit
    // of 11 is one too few. The path a.xml/inside uses a file as if it were a folder, and 0xD800
    // is half of a surrogate pair, which has no UTF-8 form.
    const Case cases[] = {
        {Wide(folder / "missing.xml"), 100, ERROR_FILE_NOT_FOUND},
        {Wide(folder / "a.xml/inside"), 100, ERROR_PATH_NOT_FOUND},
        {Wide(folder / "dir.xml"), 100, ERROR_DIRECTORY_NOT_SUPPORTED},
        {Wide(folder / "fifo.xml"), 100, ERROR_BAD_FILE_TYPE},
        {Wide(folder / "a.xml"), 11, ERROR_FILE_TOO_LARGE},
        {Wide(folder / "a") + char16_t(0xD800) + u".xml", 100, ERROR_NO_UNICODE_TRANSLATION},
        {u"", 100, ERROR_INVALID_NAME},
    };
    for (const Case& c : cases) {
        bytes = "kept";
        // Clears the error of the previous case, which could otherwise pass for this one's.
        SetLastError(0);
        EXPECT_FALSE(ReadRegularFileW(c.path.c_str(), c.maxBytes, &bytes));
        EXPECT_EQ(c.error, GetLastError()) << c.error;
        EXPECT_EQ("kept", bytes);
    }
}

TEST_F(WholeFile, replacing_a_file_with_several_links_keeps_them_one_file) {
    const std::string target = folder / "r.xml";
    // The old text is longer than the new, so writing over it without cutting the file would leave
    // a visible tail.
    WriteBytes(target, "old bytes, longer than the new ones");
    ASSERT_EQ(0, link(target.c_str(), (folder / "other-name.xml").c_str()));
    // Renaming a new file over the target would give only this name the new bytes and leave the
    // other link with the old ones. Both names must read "new" and the link count must stay 2.
    ASSERT_TRUE(Replace(target, "new"));
    EXPECT_EQ("new", ReadBytes(target));
    EXPECT_EQ("new", ReadBytes(folder / "other-name.xml"));
    struct stat status {};
    ASSERT_EQ(0, stat(target.c_str(), &status));
    EXPECT_EQ(2u, status.st_nlink);
    EXPECT_EQ((std::vector<std::string>{"other-name.xml", "r.xml"}), Entries(folder))
        << "the temporary is gone";
}

TEST_F(WholeFile, replacing_keeps_the_owner_group_and_permissions) {
    if (geteuid() != 0) GTEST_SKIP() << "only a privileged process can give a file away";
    const std::string target = folder / "r.xml";
    WriteBytes(target, "old");
    ASSERT_EQ(0, chown(target.c_str(), 65534, 65534));
    // Differs from the 0644 that a new file commonly gets, so a mode that was not carried over
    // shows.
    ASSERT_EQ(0, chmod(target.c_str(), 0640));
    ASSERT_TRUE(Replace(target, "new"));
    struct stat status {};
    ASSERT_EQ(0, stat(target.c_str(), &status));
    EXPECT_EQ(65534u, status.st_uid);
    EXPECT_EQ(65534u, status.st_gid);
    EXPECT_EQ(0640u, status.st_mode & 0777);
    EXPECT_EQ("new", ReadBytes(target));
}

// A child process that dies, or stops for good, while it writes its temporary: the file
// size limit stops it inside the write.
pid_t StartChildSave(const std::string& target, bool dies) {
    // The parent returns at once with the child's id; everything below runs in the child alone.
    const pid_t child = fork();
    if (child != 0) return child;
    if (!dies) {
        struct sigaction stay {};
        // The handler never returns, so the interrupted write never resumes: the process stays
        // alive with its temporary half written.
        stay.sa_handler = [](int) {
            for (;;) pause();
        };
        sigaction(SIGXFSZ, &stay, nullptr);
    } else {
        // The default action ends the process. Were the signal ignored, as a child can inherit,
        // the write would merely fail and the child would live on to clean up or exit normally.
        signal(SIGXFSZ, SIG_DFL);
    }
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Lowers only the soft limit; the hard one keeps the value just read. Of the 100,000 bytes,
    // the first 100 fit, and a write that starts at the limit raises SIGXFSZ.
    limit.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string bytes(100000, 'n');
    Replace(target, bytes);
    // Skips destructors and exit handlers, so the child neither deletes the folder it shares with
    // the parent nor runs on as a second test program.
    _exit(0);  // the limit should have ended it before
}

// Waits until a temporary beside the target appears; false after ten seconds.
bool TemporaryAppears(const CTempFolder& folder) {
    for (int i = 0; i < 1000; ++i) {
        // Relies on the caller having put exactly two entries in the folder, so that a third can
        // only be the temporary.
        if (Entries(folder).size() > 2) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(WholeFile, leftovers_of_dead_writers_go_with_the_next_replacement_of_their_target) {
    const std::string target = folder / "r.xml";
    WriteBytes(target, "old");
    WriteBytes(folder / "other.xml", "other");
    for (const std::string& victim : {target, folder / "other.xml"}) {
        const pid_t child = StartChildSave(victim, true);
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        // Proves that the child died inside the write and did not get as far as its own exit.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    }
    // Two targets and two leftovers make 4. Replacing r.xml removes its own leftover and brings
    // this to 3; replacing other.xml brings it to 2.
    ASSERT_EQ(4u, Entries(folder).size()) << "each killed writer left its temporary";
    ASSERT_TRUE(Replace(target, "new"));
    EXPECT_EQ("new", ReadBytes(target));
    EXPECT_EQ(3u, Entries(folder).size()) << "the other target's leftover stays";
    ASSERT_TRUE(Replace(folder / "other.xml", "other, new"));
    EXPECT_EQ((std::vector<std::string>{"other.xml", "r.xml"}), Entries(folder));
}

TEST_F(WholeFile, the_temporary_of_a_live_writer_is_left_alone) {
    const std::string target = folder / "r.xml";
    WriteBytes(target, "old");
    WriteBytes(folder / "spare", "");  // so that a third entry means the temporary
    const pid_t child = StartChildSave(target, false);
    const bool appeared = TemporaryAppears(folder);
    // Without a temporary in place the replacement would prove nothing, so it is then not tried.
    const BOOL replaced = appeared && Replace(target, "new");
    const size_t entries = Entries(folder).size();
    // The child is killed and reaped before the first ASSERT, since a failing ASSERT leaves the
    // test and the child would pause for good. The entries are counted earlier, while the writer
    // still lives.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(appeared);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(3u, entries) << "the writer's temporary stays while it lives";
    ASSERT_TRUE(Replace(target, "newer"));
    EXPECT_EQ((std::vector<std::string>{"r.xml", "spare"}), Entries(folder)) << "and goes after";
}

// Another thread keeps exchanging the target with a FIFO. Whatever the timing, the FIFO
// must survive every replacement: it is refused, or swapped back.
TEST_F(WholeFile, a_target_swapped_for_a_fifo_at_the_last_moment_is_never_destroyed) {
    const std::string target = folder / "r.xml";
    const std::string side = folder / "side";
    WriteBytes(target, "old");
    ASSERT_EQ(0, mkfifo(side.c_str(), 0644));
    // This is a probe and a first swap in one: when it succeeds, the target names the FIFO and the
    // side name holds the regular file.
    if (renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, side.c_str(), RENAME_EXCHANGE) != 0)
        GTEST_SKIP() << "this file system cannot exchange names";
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        while (!done.load())
            renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, side.c_str(), RENAME_EXCHANGE);
    });
    // Counts the successes only; a refusal is a fair outcome whenever the target happens to be the
    // FIFO. The loop makes at least 2,000 tries and goes on to 200,000 only while none has
    // succeeded.
    int replaced = 0;
    // Until some replacements got through, for the swapper may be slow to start.
    for (int i = 0; i < 200000 && (i < 2000 || replaced == 0); ++i)
        replaced += Replace(target, "new " + std::to_string(i)) ? 1 : 0;
    // The swapping must have stopped before the names are examined, or the FIFO could be seen
    // twice or not at all.
    done = true;
    swapper.join();
    int fifos = 0;
    for (const std::string& name : {target, side}) {
        struct stat status {};
        ASSERT_EQ(0, lstat(name.c_str(), &status)) << name;
        // An unknown number of swaps decides which name holds the FIFO, so the test asks only that
        // exactly one of the two does.
        fifos += S_ISFIFO(status.st_mode) ? 1 : 0;
    }
    EXPECT_EQ(1, fifos);
    EXPECT_GT(replaced, 0);
    EXPECT_EQ(2u, Entries(folder).size()) << "no temporary is left";
}

}  // namespace
