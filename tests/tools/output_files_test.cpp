// Output files: opened before the flight without harm to existing files, written as the
// flight goes, and put in place whole or not at all.
#include "TrackFixture.h"

#include "tools/output/BackgroundSync.h"
#include "tools/output/OutputFiles.h"
#include "tools/output/ReplacementFile.h"
#include "tools/output/TrackFormat.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The same tests with unnamed temporaries (where the file system has them) and with named
// ones, as on file systems without.
class OutputFiles : public ::testing::TestWithParam<bool> {
protected:
    // The switch is static and outlasts the test object, so it is set for each test from the
    // parameter: true forces named temporaries.
    void SetUp() override {
        ASSERT_TRUE(folder.Exists());
        CReplacementFile::UseNamedTemporariesOnly(GetParam());
    }
    // Back to the default, so that later tests in the same process are not forced to use named
    // temporaries.
    void TearDown() override { CReplacementFile::UseNamedTemporariesOnly(false); }

    std::string PathOf(const std::string& name) const { return (directory / name).string(); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    size_t FilesInFolder() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
    }
    static void Fly(COutputFiles& outputs, const FlightTrack& track) {
        outputs.Begin(track);
        for (const FlightSample& sample : track.samples) outputs.Add(sample);
    }

    // Must be declared before directory, which is initialised from its path.
    CTempFolder folder;
    fs::path directory{folder.Path()};
};

TEST_P(OutputFiles, writes_every_file_in_its_format) {
    const FlightTrack track = SmallTrack();
    COutputFiles outputs;
    // An empty result means success; otherwise it holds the message. The upper-case extension must
    // select KML like the lower-case one.
    ASSERT_EQ(std::nullopt, outputs.Prepare({PathOf("t.csv"), PathOf("t.KML"), PathOf("t.svg")}));
    Fly(outputs, track);
    ASSERT_EQ(std::nullopt, outputs.Finish(StatisticsOf(track)));
    // Position 0 means the file starts with the CSV header, so nothing was written before it.
    EXPECT_EQ(0u, Read(PathOf("t.csv")).find("frame,time_s,"));
    EXPECT_NE(std::string::npos, Read(PathOf("t.KML")).find("<kml"));
    EXPECT_NE(std::string::npos, Read(PathOf("t.svg")).find("<svg"));
    EXPECT_EQ(3u, FilesInFolder()) << "a temporary was left behind";
}

// Long enough for the writing threads to go round their ring of batches many times, each
// file must hold exactly what its writer makes of the whole flight in memory.
TEST_P(OutputFiles, writes_a_long_flight_as_its_writers_make_it_in_memory) {
    FlightTrack track = SmallTrack();
    // A copy, since the clear that follows destroys the samples.
    const FlightSample first = track.samples.front();
    track.samples.clear();
    // The count is prime, so batches holding a fixed number of samples, more than one, cannot
    // split the flight evenly.
    for (int i = 0; i < 100'003; ++i) {
        // Each sample differs from its neighbours in frame and position, so a batch lost, doubled
        // or out of order changes the file.
        FlightSample s = first;
        s.frame = i;
        s.time = i / track.frameRate;
        s.longitude += i * 1e-6;
        s.heading = i % 360;
        // Integer division gives 0 up to frame 50,001 and 1 from there on, so leg 1 has 50,002
        // samples and leg 2 has 50,001.
        s.leg = 1 + i / 50'002;  // the route's two legs
        track.samples.push_back(s);
    }
    const std::vector<std::string> paths = {PathOf("t.csv"), PathOf("t.kml"), PathOf("t.geojson")};
    COutputFiles outputs;
    ASSERT_EQ(std::nullopt, outputs.Prepare(paths));
    Fly(outputs, track);
    ASSERT_EQ(std::nullopt, outputs.Finish(StatisticsOf(track)));
    for (const std::string& path : paths) {
        std::ostringstream expected;
        WriteTrack(*TrackFormatOf(path), expected, track);
        // Compared as a plain truth value, so a failure names the path and does not print
        // megabytes of text.
        EXPECT_TRUE(Read(path) == expected.str()) << path;
    }
}

TEST_P(OutputFiles, refuses_a_path_it_cannot_write_and_keeps_nothing_it_created) {
    // Listed first in each attempt below, so that there may already be something to undo when the
    // second path is refused.
    const std::string created = PathOf("first.csv");
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {PathOf("missing/t.csv"), "No such file or directory"},
        {directory.string() + "/sub.csv", "Is a directory"},
    };
    fs::create_directories(directory / "sub.csv");
    for (const Case& c : cases) {
        COutputFiles outputs;
        const auto error = outputs.Prepare({created, c.path});
        ASSERT_TRUE(error.has_value()) << c.path;
        EXPECT_EQ("cannot write " + c.path + ": " + c.reason, *error);
        // Checked while the outputs object still lives: the refusal itself must clean up, not only
        // the destructor.
        EXPECT_FALSE(fs::exists(created)) << "the first output was left behind";
    }
    // What remains is the folder sub.csv, made by the test.
    EXPECT_EQ(1u, FilesInFolder());
}

TEST_P(OutputFiles, refuses_a_fifo_without_opening_it) {
    const std::string fifo = PathOf("pipe.csv");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    // Opening a FIFO without a reader blocks; a reader opened after the wait frees it.
    auto refusal = std::async(std::launch::async, [&] {
        COutputFiles outputs;
        return outputs.Prepare({fifo});
    });
    // Without a limit on the wait, a blocked open would hang the whole test run and not just fail
    // this test.
    if (refusal.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // With O_NONBLOCK, opening the read end returns at once and lets a writer blocked in open
        // go on. The task must finish, because the future from std::async waits for it when
        // destroyed.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        refusal.wait();
        ::close(reader);
        FAIL() << "the FIFO was opened and blocked";
    }
    const auto error = refusal.get();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ("cannot write " + fifo + ": not a regular file", *error);
    // The refused FIFO must still be there, neither deleted nor replaced by a file.
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_P(OutputFiles, leaves_existing_files_alone_until_the_flight_is_written) {
    const std::string existing = PathOf("old.csv");
    const std::string fresh = PathOf("new.kml");
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // Prepare sees it.
    std::ofstream(existing) << "earlier flight\n";
    {
        // The block ends the object's life without Finish, which is how an interrupted flight
        // looks to the files.
        COutputFiles outputs;
        ASSERT_EQ(std::nullopt, outputs.Prepare({existing, fresh}));
        Fly(outputs, SmallTrack());
        EXPECT_EQ("earlier flight\n", Read(existing)) << "written over during the flight";
        // No end to the flight: nothing is put in place.
    }
    EXPECT_EQ("earlier flight\n", Read(existing));
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(1u, FilesInFolder()) << "a temporary was left behind";
}

TEST_P(OutputFiles, keeps_the_old_file_whole_when_the_new_one_cannot_be_written) {
    const std::string existing = PathOf("old.csv");
    std::ofstream(existing) << "earlier flight\n";
    ::chmod(existing.c_str(), 0640);
    FlightTrack track = SmallTrack();
    while (track.samples.size() < 40000) track.samples.push_back(track.samples.back());

    // A file-size limit: writes past it fail (with EFBIG once the signal is ignored).
    rlimit previous{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &previous));
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
    std::optional<std::string> error;
    {
        COutputFiles outputs;
        error = outputs.Prepare({existing});
        if (!error) {
            Fly(outputs, track);
            error = outputs.Failure();  // known during the flight, or at its end
            if (!error) error = outputs.Finish(StatisticsOf(track));
        }
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldSignal);

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ("cannot write " + existing + ": File too large", *error);
    EXPECT_EQ("earlier flight\n", Read(existing));
    EXPECT_EQ(1u, FilesInFolder()) << "a temporary was left behind";

    // Written in full, it keeps its permission bits.
    COutputFiles outputs;
    ASSERT_EQ(std::nullopt, outputs.Prepare({existing}));
    Fly(outputs, track);
    ASSERT_EQ(std::nullopt, outputs.Finish(StatisticsOf(track)));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
              fs::status(existing).permissions() & fs::perms::all);
    const std::string text = Read(existing);
    EXPECT_EQ(track.samples.size() + 1,
              static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
}

TEST_P(OutputFiles, a_replaced_file_keeps_its_owner_and_group) {
    // Changing a file's owner to another user normally needs root, so other users skip the test.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file away takes a privilege";
    const std::string existing = PathOf("theirs.csv");
    std::ofstream(existing) << "earlier flight\n";
    // The two ids differ from each other, so swapping owner and group would be noticed.
    ASSERT_EQ(0, ::chown(existing.c_str(), 4321, 8765));
    const FlightTrack track = SmallTrack();
    COutputFiles outputs;
    ASSERT_EQ(std::nullopt, outputs.Prepare({existing}));
    Fly(outputs, track);
    ASSERT_EQ(std::nullopt, outputs.Finish(StatisticsOf(track)));
    struct stat status {};
    ASSERT_EQ(0, ::stat(existing.c_str(), &status));
    EXPECT_EQ(4321u, status.st_uid);
    EXPECT_EQ(8765u, status.st_gid);
    // Shows that the file really was replaced; an untouched one would keep its owner as well.
    EXPECT_NE("earlier flight\n", Read(existing));
}

TEST_P(OutputFiles, replaces_the_file_a_link_names_and_keeps_the_link) {
    const std::string real = PathOf("real.csv");
    const std::string link = PathOf("link.csv");
    std::ofstream(real) << "earlier flight\n";
    fs::create_symlink(real, link);
    const FlightTrack track = SmallTrack();
    COutputFiles outputs;
    // Prepare gets the link's path. A rename onto that path would turn the link into a regular
    // file, so the file it points to has to be the one replaced.
    ASSERT_EQ(std::nullopt, outputs.Prepare({link}));
    Fly(outputs, track);
    ASSERT_EQ(std::nullopt, outputs.Finish(StatisticsOf(track)));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(0u, Read(real).find("frame,time_s,"));
}

// A process id that no process has: a child's, once it has exited and been reaped.
pid_t DeadProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A kill between naming the temporary and renaming it leaves the temporary behind; the
// next output opened in the folder removes it, but never a live writer's.
TEST_P(OutputFiles, removes_what_dead_writers_left_behind_and_nothing_else) {
    const std::string dead = std::to_string(DeadProcess());
    const std::string leftover = PathOf(".duvovo-" + dead + "-0-1a2b.tmp");
    const std::string live = PathOf(".duvovo-" + std::to_string(::getpid()) + "-0-1a2b.tmp");
    const std::string locked = PathOf(".duvovo-" + dead + "-1-1a2b.tmp");
    const std::string unrelated = PathOf(".other-" + dead + "-0-1a2b.tmp");
    for (const std::string& path : {leftover, live, locked, unrelated})
        std::ofstream(path) << "complete track\n";
    // As a writer in another PID namespace holds its temporary.
    const int holder = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(0, ::flock(holder, LOCK_EX));

    const FlightTrack track = SmallTrack();
    COutputFiles outputs;
    ASSERT_EQ(std::nullopt, outputs.Prepare({PathOf("t.csv")}));
    Fly(outputs, track);
    ASSERT_EQ(std::nullopt, outputs.Finish(StatisticsOf(track)));
    ::close(holder);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(locked));
    EXPECT_TRUE(fs::exists(unrelated));
    EXPECT_EQ(4u, FilesInFolder());
}

INSTANTIATE_TEST_SUITE_P(Temporaries, OutputFiles, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "named" : "unnamed";
                         });

// Two outputs of one file would write one over the other, whichever way the paths reach it.
TEST(SharedOutputFile, finds_two_paths_that_reach_one_file) {
    CTempFolder folder;
    ASSERT_TRUE(folder.Exists());
    const fs::path d = folder.Path();
    std::ofstream(d / "real.csv") << "earlier flight\n";
    fs::create_symlink(d / "real.csv", d / "link.csv");
    fs::create_directory(d / "sub");
    fs::create_directory_symlink(d / "sub", d / "linked");
    const auto in = [&](const std::string& name) { return (d / name).string(); };
    struct Case {
        std::vector<std::string> paths;
        std::optional<std::string> shared;  // the two paths reported
    };
    const Case cases[] = {
        {{in("a.csv"), in("b.csv"), in("a.csv")}, in("a.csv") + " and " + in("a.csv")},
        {{in("a.csv"), in("sub/../a.csv")}, in("a.csv") + " and " + in("sub/../a.csv")},
        {{in("real.csv"), in("a.kml"), in("link.csv")}, in("real.csv") + " and " + in("link.csv")},
        {{in("sub/t.csv"), in("linked/t.csv")}, in("sub/t.csv") + " and " + in("linked/t.csv")},
        {{in("a.csv"), in("a.kml"), in("sub/a.csv"), in("real.csv")}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto shared = SharedOutputFile(c.paths);
        EXPECT_EQ(c.shared ? *c.shared + " name the same file" : std::optional<std::string>(),
                  shared);
    }
}

// Flushes asked for as a file grows are all done by the time Stop returns; the first
// failure is kept, since the flush at the end may not hear of it again, and stops them.
TEST(BackgroundSync, does_every_flush_asked_for_and_keeps_the_first_failure) {
    CTempFolder folder;
    const std::string path = (fs::path(folder.Path()) / "grows").string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    {
        CBackgroundSync sync(fd);
        for (int round = 1; round <= 3; ++round) {
            ASSERT_EQ(5, ::write(fd, "bytes", 5));
            sync.Request();
            sync.Stop();
            EXPECT_EQ(0, sync.Error());
            EXPECT_EQ(static_cast<uint64_t>(round), sync.Flushes()) << "restarted after Stop";
        }
    }
    ::close(fd);

    int pipe[2];
    ASSERT_EQ(0, ::pipe(pipe));
    {
        CBackgroundSync sync(pipe[1]);  // a pipe cannot be flushed
        sync.Request();
        sync.Stop();
        EXPECT_EQ(EINVAL, sync.Error());
        sync.Request();
        sync.Stop();
        EXPECT_EQ(1u, sync.Flushes()) << "flushed on after a failure";
    }
    ::close(pipe[0]);
    ::close(pipe[1]);
}

}  // namespace
