/*
 * Checks the wording with which a refused route file is explained, the size limits for loading and
 * saving, and that a load leaves alone what its file does not carry. The tests of the wording call
 * the loader directly and turn its problem record into text; the later ones mostly save and load
 * through the route object. Those that build the largest routes skip themselves under the
 * sanitizers. The last one changes a route on one thread while another keeps loading into it.
 */
#include "RouteFileTesting.h"

#include "route/RouteFile.h"

#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::string_literals;
using RouteFileReason = RouteFileTest;

// What the loader says of a file, or "loads" when it loads.
std::string ReasonFor(const std::string& path) {
    // Both records are new for each call, so nothing from an earlier file can end up in the
    // answer.
    RouteFileContent content;
    RouteFileProblem problem;
    if (LoadRouteFile(PathBstr(path), &content, &problem) == S_OK) return "loads";
    // The prefix separates a path that could not be read as a file from a file refused for what it
    // holds.
    return (problem.unreadable ? "unreadable: " : "") + DescribeRouteFileProblem(problem);
}

// A complete point with the six numbers that the cases below spoil or leave out one at a time. It
// contains no line break, so it adds nothing to the line numbers.
const char* const kPathPoint =
    "<FlyPoint3D Longitude=\"1\" Latitude=\"2\" Altitude=\"3\" Tilt=\"4\" Heading=\"5\" "
    "Speed=\"6\"/>";

TEST_F(RouteFileReason, names_the_line_and_attribute_of_what_is_wrong) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "the file is empty"},
        {"\xEF\xBB\xBF \r\n", "the file is empty"},
        {"Longitude=ten", "no XML element"},
        {"<Root>\n<FlyRoute Mode=\"FMD_PathFly\">\n" + std::string(kPathPoint),
         "line 3: not well-formed XML (cut short)"},
        {"<Root>\r\n<FlyRoute Mode=\"FMD_PathFly\"></Flyroute></Root>",
         "line 2: not well-formed XML"},
        {"<Root>\n\n<Other/>\0"s, "line 3: a NUL byte, which no text file holds"},
        {"<Root>\n<a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a>"
         "<a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a>"
         "<a><a><a><a><a><a><a><a><a><a><a><a><a>",
         "line 2: elements nested deeper than 64 levels"},
        {"<Root\nMode=\"FMD_PathFly\"/>", "line 1: <Root> holds no route element (<FlyRoute>)"},
        {"<Root>\n  <FlyRoute>\n<P/></FlyRoute></Root>",
         "line 2: <FlyRoute> has no Mode attribute"},
        {"<Root><FlyRoute Mode=\"FMD_RoundFly\"><P/></FlyRoute></Root>",
         "line 1: unknown Mode \"FMD_RoundFly\" (FMD_PathFly, FMD_PointFly or FMD_SlideFly)"},
        {"<Root><FlyRoute Mode=\"FMD_PathFly\"/></Root>",
         "line 1: a path flight (FMD_PathFly) without points"},
        {"<Root><FlyRoute Mode=\"FMD_PointFly\"></FlyRoute></Root>",
         "line 1: a point flight (FMD_PointFly) without its point"},
        {"<Root>\n<FlyRoute Mode=\"FMD_PathFly\">\n" + std::string(kPathPoint) +
             "\n<FlyPoint3D Longitude=\"ten\" Latitude=\"2\" Altitude=\"3\" Tilt=\"4\" "
             "Heading=\"5\" Speed=\"6\"/>"
             "</FlyRoute></Root>",
         "line 4: point 2: Longitude \"ten\" is not a number"},
        {"<Root><FlyRoute Mode=\"FMD_PathFly\">\n<P Longitude=\"1\" Latitude=\"2\" Tilt=\"4\" "
         "Heading=\"5\" Speed=\"6\"/></FlyRoute></Root>",
         "line 2: point 1: Altitude is missing"},
        {"<Root><FlyRoute Mode=\"FMD_PathFly\">\n<P Longitude=\"1\" Latitude=\"2\" "
         "Altitude=\"inf\" "
         "Tilt=\"4\" Heading=\"5\" Speed=\"6\"/></FlyRoute></Root>",
         "line 2: point 1: Altitude \"inf\" is not finite"},
        {"<Root><FlyRoute Mode=\"FMD_PathFly\">\n<P Longitude=\"1\" Latitude=\"2\" Altitude=\"3\" "
         "Tilt=\"4\" Heading=\"5\" Speed=\"0\"/></FlyRoute></Root>",
         "line 2: point 1: Speed \"0\" is below 0.000001, too slow to fly"},
    };
    for (const auto& [text, reason] : cases) {
        WriteBytes(folder / "r.xml", text);
        EXPECT_EQ(reason, ReasonFor(folder / "r.xml")) << text;
    }
}

TEST_F(RouteFileReason, says_why_a_path_names_no_readable_file) {
    ASSERT_EQ(0, mkdir((folder / "dir.xml").c_str(), 0755));
    ASSERT_EQ(0, mkfifo((folder / "fifo.xml").c_str(), 0644));
    WriteBytes(folder / "huge.xml", "<Root/>");
    // Makes the file 33 MiB long, one more than the limit, without writing the added part. That
    // part reads as NUL bytes, which would be a reason too, but the size is what must be reported.
    ASSERT_EQ(0, truncate((folder / "huge.xml").c_str(), off_t{33} << 20));
    EXPECT_EQ("unreadable: No such file or directory", ReasonFor(folder / "missing.xml"));
    EXPECT_EQ("unreadable: Is a directory", ReasonFor(folder / "dir.xml"));
    EXPECT_EQ("unreadable: not a regular file", ReasonFor(folder / "fifo.xml"));
    // There is no "unreadable" prefix here: the path names a regular file, and only its size
    // speaks against it.
    EXPECT_EQ("larger than the 32.0 MiB a route file may hold", ReasonFor(folder / "huge.xml"));
}

// The largest files take seconds under the sanitizers, and their code paths are the same
// as for small files, which the sanitizer builds run (the fuzzers, under AddressSanitizer,
// reach the largest sizes too).
// (GCC says so by a macro, clang by a feature test.)
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DUVOVO_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__) || defined(DUVOVO_UNDER_SANITIZER)
// A macro and not a function, because GTEST_SKIP returns from the function it stands in and has to
// leave the test itself.
#define SKIP_LARGEST_FILES_UNDER_SANITIZERS() GTEST_SKIP() << "too slow under the sanitizers"
#else
// Expands to a statement without effect, so the semicolon after the macro is valid in both builds.
#define SKIP_LARGEST_FILES_UNDER_SANITIZERS() static_cast<void>(0)
#endif

// Point 54321 gets longitude 105.4321, latitude 24.5679 and altitude 1321. The altitude repeats
// every 500 points, but the longitude differs for each, so a point in the wrong place is noticed.
FlyPoint3D LegPoint(int i) {
    return Record(100.0 + i * 1e-4, 30.0 - i * 1e-4, 1000.0 + i % 500, 45.0, 10.0, 0.0, 0.25);
}

TEST_F(RouteFileReason, a_path_route_of_100000_points_saves_and_loads) {
    SKIP_LARGEST_FILES_UNDER_SANITIZERS();
    constexpr int kPoints = 100000;
    for (int i = 0; i < kPoints; ++i) route->AddPoint(LegPoint(i));
    ASSERT_HR(S_OK, Save(folder / "long.xml"));
    // Loads into a second route, so the points checked below can only have come from the file.
    ComPtr<IFlyRoute> loaded = CreateComponent<IFlyRoute>(CLSID_FlyRoute);
    ASSERT_HR(S_OK, loaded->LoadFromFile(PathBstr(folder / "long.xml")));
    LONG count = 0;
    loaded->get_PointCount(&count);
    ASSERT_EQ(kPoints, count);
    // Takes the first point, one in between and the last. The tolerance of 1e-6 is a hundredth of
    // the step between neighbours, so the next point would not pass; the altitudes are whole
    // numbers and must match exactly.
    for (int i : {0, 54321, kPoints - 1}) {
        FlyPoint3D point{};
        loaded->GetPoint(i, &point);
        EXPECT_NEAR(LegPoint(i).Longitude, point.Longitude, 1e-6) << i;
        EXPECT_EQ(LegPoint(i).Altitude, point.Altitude) << i;
    }
}

TEST_F(RouteFileReason, a_route_too_large_to_load_again_is_not_saved) {
    SKIP_LARGEST_FILES_UNDER_SANITIZERS();
    // Stands for a file saved earlier. A refused save must leave these bytes as they are, so the
    // size has to be checked before the target is replaced.
    WriteBytes(folder / "old.xml", "old");
    for (int i = 0; i < 150001; ++i) route->AddPoint(LegPoint(i));
    EXPECT_HR(S_FALSE, Save(folder / "old.xml")) << "more elements than the loader takes";
    // Compares inside EXPECT_TRUE so that a failure does not print a file of many megabytes.
    EXPECT_TRUE(ReadBytes(folder / "old.xml") == "old");
    // The route still holds its 150,001 points; only the mode has changed, and with it what is
    // written.
    route->put_Mode(FMD_PointFly);
    EXPECT_HR(S_OK, Save(folder / "point.xml")) << "a point file holds no point list";

    RouteData wide;  // few points, but numbers of some 300 digits
    // 18,000 points are far fewer than the 100,000 that save without trouble, so only the bytes
    // can be too many. Six numbers of 301 digits come to about 1,800 bytes, and with the names
    // around them a point takes some 1,940; 18,000 of these make 33.3 MiB.
    wide.points.assign(18000, Record(1e300, -1e300, 1e300, 1e300, 1e300, 0, 1e300));
    RouteFileProblem problem;
    EXPECT_HR(S_FALSE, SaveRouteFile(wide, PathBstr(folder / "old.xml"), &problem));
    EXPECT_EQ("the route would take 33.3 MiB, more than the 32.0 MiB a route file may hold",
              DescribeRouteFileProblem(problem));
    EXPECT_TRUE(ReadBytes(folder / "old.xml") == "old");
    // Also shows that the refused saves left no temporary file in the folder.
    EXPECT_EQ((std::vector<std::string>{"old.xml", "point.xml"}), FolderEntries());
}

// A path file carries neither the fly point nor the interval, so changes made to them
// while it loads must all survive. Only this thread writes the interval, so whenever it
// reads one back that is older than its last write, a load has undone that write.
TEST_F(RouteFileReason, loading_keeps_what_others_change_meanwhile_and_the_file_does_not_set) {
    for (int i = 0; i < 1000; ++i) route->AddPoint(LegPoint(i));
    ASSERT_HR(S_OK, Save(folder / "path.xml"));
    std::atomic<bool> loading{true};
    // Loads into the same route object that this thread goes on changing, so the two really
    // compete.
    std::thread loader([&] {
        for (int i = 0; i < 10; ++i) EXPECT_HR(S_OK, Load(folder / "path.xml"));
        loading = false;
    });
    int undone = 0;
    double written = 0;
    while (loading.load()) {
        written += 1;
        route->put_TimeInterval(written);
        route->put_FlyPoint(Record(written, 0, 0, 0, 0, 0, 0));
        double interval = 0;
        route->get_TimeInterval(&interval);
        // Suppose 7 was just written: a load that had copied the route at 6 and then put the whole
        // copy back would make this read 6, and one undone write is counted.
        undone += interval < written ? 1 : 0;
    }
    loader.join();
    EXPECT_EQ(0, undone);
    const CRouteState state = StateOf(route.Get());
    // Read after the loader has ended, this also catches a load that finished after the loop's
    // last look. The fly point is checked only here, since the loop reads back just the interval.
    EXPECT_EQ(written, state.timeInterval);
    EXPECT_EQ(written, state.flyPoint.Longitude);
    // Ten loads of 1,000 points still leave 1,000, so a load replaces the points and does not
    // append to them.
    EXPECT_EQ(1000u, state.points.size());
}

}  // namespace
