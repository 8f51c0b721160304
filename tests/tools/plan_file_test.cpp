// The flight-plan file: what a plan reads as, its defaults, and one clear reason, with the
// element and its line, for each plan it refuses; hostile files are refused like route files.
#include "support/HostileXml.h"
#include "support/PlanText.h"
#include "support/TempFolder.h"

#include "tools/input/PlanFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Feeds plan XML to the reader, from strings through Read and from disk through LoadPlanFile, then
// checks either the plan that came out or the reason for refusing it. EveryField builds a plan
// with its fields filled in and serves twice: as the source of the round trip, and as what the
// output already holds before a refusal, so that a partly written result would show. Refusals of
// text come back as a PlanProblem with line, element and reason. Refusals of files come back as a
// single string, which the PlanFileOnDisk fixture collects from files in its temporary folder.
FlightPlan EveryField() {
    FlightPlan plan;
    plan.name = "Tour & <co> \"quoted\"";
    // Speed and interval differ from the defaults of 50 and 40, and both controls are on where the
    // default has them off, so a setting lost in writing or reading breaks the comparison.
    plan.settings = {720.5, 25, -90.25, true, 62.5, true};
    plan.start = {114.3, 30.55, 1200.125};
    // 0.1 + 0.2 is 0.30000000000000004 as a double, which takes 17 significant digits to write.
    // Rounding to fewer on either side would read back a different number.
    plan.segments = {{PlanSegmentKind::Line, {114.35, 30.5, 1500}, 360, 0},
                     {PlanSegmentKind::Circle, {-179.99, -89.5, 0.1}, 0.1 + 0.2, 0},
                     {PlanSegmentKind::Free, {}, 360, 0}};
    // The actions stand in order of time (1.5, 2, 2, 9) because the reader sorts them; out of
    // order, the plan read back would not equal this one. The two at 2 also need equal times to
    // keep their order.
    PlanAction pause{PlanActionKind::Pause, 1.5, 3, 0, {}, {}, 0};
    PlanAction speed{PlanActionKind::Speed, 2, 0, 1e-3, {}, {}, 0};
    PlanAction view{PlanActionKind::View, 2, 0, 0, -45.0, 95.0, 0};
    PlanAction tiltOnly{PlanActionKind::View, 9, 0, 0, {}, 10.0, 0};
    plan.timeline = {pause, speed, view, tiltOnly};
    return plan;
}

bool Read(std::string_view text, FlightPlan* plan, PlanProblem* problem) {
    return ReadPlanText(text, plan, problem);
}

// Writes each plan as XML with PlanXml, reads it back and compares without tolerance. The default
// plan covers empty lists and an empty name.
TEST(PlanFile, a_plan_round_trips_through_the_loader_exactly) {
    for (const FlightPlan& written : {EveryField(), FlightPlan{}}) {
        FlightPlan read;
        PlanProblem problem;
        ASSERT_TRUE(Read(PlanXml(written), &read, &problem)) << DescribePlanProblem(problem);
        // Elements read from text carry the line they stood on, while those built in EveryField
        // have none, so this equality holds only as long as comparing plans leaves the line out.
        EXPECT_TRUE(read == written) << PlanXml(written);
    }
}

TEST(PlanFile, every_field_left_out_takes_the_controllers_default) {
    FlightPlan read;
    // A name left over from before shows that a successful read replaces the whole plan, not just
    // the fields the text mentions.
    read.name = "kept?";
    PlanProblem problem;
    ASSERT_TRUE(
        Read("<FlightPlan><Segments><Line Longitude='1' Latitude='2'/><Circle Longitude='3' "
             "Latitude='4'/><Free/></Segments><Timeline><Pause/><View/></Timeline></FlightPlan>",
             &read, &problem))
        << DescribePlanProblem(problem);
    EXPECT_EQ("", read.name);
    EXPECT_TRUE(read.settings == PlanSettings{}) << "50 km/h, 40 ms, no heading or tilt control";
    // The comparison with PlanSettings{} would follow a change of the defaults, so the numbers
    // themselves are pinned here too.
    EXPECT_EQ(50.0, read.settings.speed);
    EXPECT_EQ(40, read.settings.timeInterval);
    EXPECT_TRUE(read.start == PlanPoint{});
    ASSERT_EQ(3u, read.segments.size());
    EXPECT_EQ(0.0, read.segments[0].point.altitude);
    EXPECT_EQ(360.0, read.segments[1].angle) << "a full turn, the circle segment's own default";
    ASSERT_EQ(2u, read.timeline.size());
    // Both actions leave out At and so fall on time 0; the pause stays first because equal times
    // keep the file's order.
    EXPECT_EQ(0.0, read.timeline[0].at);
    EXPECT_EQ(0.0, read.timeline[0].duration);
    EXPECT_FALSE(read.timeline[1].heading || read.timeline[1].tilt) << "the view is kept";
    EXPECT_EQ(1, read.segments[1].line) << "elements remember their lines, for messages";
}

// Numbers are read as the route file reads them (whatever the process locale), which its
// own tests show; here: blanks around a number, and a comma as the decimal separator.
TEST(PlanFile, the_timeline_is_read_in_order_of_time) {
    // The file gives Speed at 30, Pause at 10,5 and Speed at 10.5; they come out as Pause, Speed
    // 80, Speed 100. The first two tie only if the comma form reads as exactly 10.5.
    FlightPlan read;
    PlanProblem problem;
    const bool ok = Read(
        "<FlightPlan><Settings Speed=' 90.5 '/><Timeline><Speed At='30' Value='100'/>"
        "<Pause At='10,5' Duration='2'/><Speed At='10.5' Value='80'/></Timeline></FlightPlan>",
        &read, &problem);
    ASSERT_TRUE(ok) << DescribePlanProblem(problem);
    EXPECT_EQ(90.5, read.settings.speed);
    ASSERT_EQ(3u, read.timeline.size());
    EXPECT_EQ(PlanActionKind::Pause, read.timeline[0].kind) << "equal times keep the file's order";
    EXPECT_EQ(10.5, read.timeline[0].at) << "a comma reads as the decimal separator";
    EXPECT_EQ(80.0, read.timeline[1].speed);
    EXPECT_EQ(30.0, read.timeline[2].at);
}

// A free segment flies the camera's heading plus 90 degrees as its bearing, so a bearing
// sets the heading 90 degrees less.
TEST(PlanFile, a_view_by_compass_bearing_sets_the_heading_it_flies) {
    FlightPlan read;
    PlanProblem problem;
    ASSERT_TRUE(
        Read("<FlightPlan><Timeline><View At='1' Bearing='45'/><View At='2' Bearing='0' "
             "Tilt='80'/><View At='3' Heading='45'/></Timeline></FlightPlan>",
             &read, &problem))
        << DescribePlanProblem(problem);
    ASSERT_EQ(3u, read.timeline.size());
    // 45 - 90 = -45 and, below, 0 - 90 = -90: the result is left negative, not wrapped into 0 to
    // 360.
    EXPECT_EQ(-45.0, read.timeline[0].heading);
    EXPECT_EQ(-90.0, read.timeline[1].heading);
    EXPECT_EQ(80.0, read.timeline[1].tilt);
    EXPECT_EQ(45.0, read.timeline[2].heading) << "a heading stays the camera's own";
}

// One refused text and the problem expected for it. The element is empty where the document as a
// whole is refused, as for a wrong root or broken XML, and the line counts from 1.
struct BadPlan {
    const char* text;
    int line;
    const char* element;
    const char* what;  // part of the reason
};

TEST(PlanFile, refuses_a_bad_plan_naming_the_element_its_line_and_what_is_wrong) {
    const BadPlan cases[] = {
        {"<Root/>", 1, "", "not a flight plan"},
        {"<FlightPlan>\n<Segment/>\n</FlightPlan>", 2, "Segment",
         "unknown element in <FlightPlan>"},
        {"<FlightPlan><Segments>\n\n<Spiral/></Segments></FlightPlan>", 3, "Spiral",
         "unknown element in <Segments>"},
        {"<FlightPlan><Timeline><Jump At='1'/></Timeline></FlightPlan>", 1, "Jump",
         "unknown element in <Timeline>"},
        {"<FlightPlan><Segments><Line Latitude='1'/></Segments></FlightPlan>", 1, "Line",
         "missing attribute Longitude"},
        {"<FlightPlan><Segments><Circle Longitude='1'/></Segments></FlightPlan>", 1, "Circle",
         "missing attribute Latitude"},
        {"<FlightPlan><Timeline><Speed At='1'/></Timeline></FlightPlan>", 1, "Speed",
         "missing attribute Value"},
        {"<FlightPlan><Start Longitude='ten'/></FlightPlan>", 1, "Start",
         "Longitude \"ten\" is not a number"},
        {"<FlightPlan><Start Altitude='12 m'/></FlightPlan>", 1, "Start",
         "Altitude \"12 m\" is not a number"},
        {"<FlightPlan><Start Latitude='nan'/></FlightPlan>", 1, "Start", "is not a number"},
        {"<FlightPlan><Start Latitude='91'/></FlightPlan>", 1, "Start", "beyond a pole"},
        {"<FlightPlan><Start Longtitude='1'/></FlightPlan>", 1, "Start",
         "unknown attribute Longtitude"},
        {"<FlightPlan><Timeline><View At='1' Heading='0' Bearing='90'/></Timeline></FlightPlan>", 1,
         "View", "Heading and Bearing both given"},
        {"<FlightPlan><Timeline><View At='1' Bearing='east'/></Timeline></FlightPlan>", 1, "View",
         "Bearing \"east\" is not a number"},
        {"<FlightPlan><Segments><Circle Longitude='1' Latitude='2' "
         "Angle='-90'/></Segments></FlightPlan>",
         1, "Circle", "Angle \"-90\" is negative"},
        {"<FlightPlan><Settings TimeInterval='-1'/></FlightPlan>", 1, "Settings",
         "TimeInterval \"-1\" is negative"},
        {"<FlightPlan><Settings TimeInterval='2.5'/></FlightPlan>", 1, "Settings", "whole number"},
        {"<FlightPlan><Settings TimeInterval='3e9'/></FlightPlan>", 1, "Settings", "whole number"},
        {"<FlightPlan><Settings Speed='0'/></FlightPlan>", 1, "Settings",
         "Speed \"0\" is not positive"},
        {"<FlightPlan><Settings TiltControl='yes'/></FlightPlan>", 1, "Settings",
         "\"yes\" is not true or false"},
        {"<FlightPlan><Timeline><Pause At='-1'/></Timeline></FlightPlan>", 1, "Pause",
         "At \"-1\" is negative"},
        {"<FlightPlan><Timeline><Pause Duration='-2'/></Timeline></FlightPlan>", 1, "Pause",
         "is negative"},
        {"<FlightPlan><Timeline><Speed At='1' Value='-5'/></Timeline></FlightPlan>", 1, "Speed",
         "not positive"},
        {"<FlightPlan><Timeline><Pause At='10' Duration='5'/>\n<Pause "
         "At='12'/></Timeline></FlightPlan>",
         2, "Pause", "begins before the pause before it ends"},
        {"<FlightPlan><Start/>\n<Start/></FlightPlan>", 2, "Start", "a plan has one <Start>"},
        {"<FlightPlan><Segments><Free>x</Free></Segments></FlightPlan>", 1, "Free",
         "text where only elements belong"},
        {"<FlightPlan><Segments><Line Longitude='1' "
         "Latitude='1'><a/></Line></Segments></FlightPlan>",
         1, "a", "unknown element in <Line>"},
        {"<FlightPlan/>\n<FlightPlan/>", 2, "FlightPlan", "a second element"},
        {"<FlightPlan Name='a&#x1B;[2J'/>", 1, "FlightPlan", "Name holds a control character"},
        {"<FlightPlan>\n<Start>\n</FlightPlan>", 3, "", "not well-formed"},
    };
    for (const BadPlan& c : cases) {
        // Starts from a filled plan, since an empty one could not show whether a refusal had
        // cleared or overwritten something.
        FlightPlan plan = EveryField();
        PlanProblem problem;
        EXPECT_FALSE(Read(c.text, &plan, &problem)) << c.text;
        EXPECT_TRUE(plan == EveryField()) << "all or nothing: " << c.text;
        EXPECT_EQ(c.line, problem.line) << c.text;
        EXPECT_EQ(c.element, problem.element) << c.text;
        EXPECT_NE(std::string::npos, problem.what.find(c.what)) << c.text << " -> " << problem.what;
    }
}

TEST(PlanFile, refuses_more_segments_than_a_plan_holds) {
    std::string text = "<FlightPlan><Segments>";
    // The <= adds one segment more than the limit, the smallest count that must be refused.
    for (size_t i = 0; i <= kMaxPlanSegments; ++i) text += "<Free/>";
    FlightPlan plan;
    PlanProblem problem;
    EXPECT_FALSE(Read(text + "</Segments></FlightPlan>", &plan, &problem));
    // The limit is spelled out in the message, so a change of kMaxPlanSegments has to be matched
    // here.
    EXPECT_NE(std::string::npos, problem.what.find("more than 10000 segments")) << problem.what;
}

TEST(PlanFile, refuses_hostile_texts_as_the_route_file_does) {
    const std::string inner = "<Segments><Free/></Segments>";
    FlightPlan plain;
    PlanProblem problem;
    // The body has to load by itself first; otherwise the refusals below could come from the body
    // and not from what each hostile case adds to it.
    ASSERT_TRUE(Read("<FlightPlan>" + inner + "</FlightPlan>", &plain, &problem))
        << "the unspoilt plan";
    for (const HostileXmlCase& c : HostileXmlCases("FlightPlan", inner)) {
        FlightPlan plan = EveryField();
        // The problem is shared by the loop's rounds, so it is cleared to keep an earlier reason
        // from satisfying the checks below.
        problem = {};
        EXPECT_FALSE(Read(c.text, &plan, &problem)) << c.what;
        EXPECT_TRUE(plan == EveryField()) << c.what;
        // Refused as a file, before any element is looked at.
        EXPECT_EQ("", problem.element) << c.what << ": " << DescribePlanProblem(problem);
        EXPECT_FALSE(problem.what.empty()) << c.what;
    }
}

class PlanFileOnDisk : public ::testing::Test {
protected:
    // Binary mode and an explicit size put the bytes on disk as given. The stream closes on
    // return, so the file is complete before a test loads it.
    void Write(const std::string& name, std::string_view bytes) {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Loads a file that must be refused, checks that the plan was left alone and returns the
    // message. It uses EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    std::string Refusal(const std::string& path) {
        FlightPlan plan = EveryField();
        std::string error;
        EXPECT_FALSE(LoadPlanFile(path, &plan, &error)) << path;
        EXPECT_TRUE(plan == EveryField()) << path;
        return error;
    }
    CTempFolder folder;
};

TEST_F(PlanFileOnDisk, names_the_file_and_why_it_cannot_be_read) {
    ASSERT_EQ(0, mkdir((folder / "folder.xml").c_str(), 0755));
    const std::string huge = folder / "huge.xml";
    Write("huge.xml", "<FlightPlan/>");
    // Extends the file to one byte past the limit without writing the bytes, so the size alone is
    // what crosses it.
    ASSERT_EQ(0, truncate(huge.c_str(), static_cast<off_t>(kMaxPlanFileBytes) + 1));  // sparse
    Write("bad.xml", "<FlightPlan>\n  <Segments><Spiral/></Segments>\n</FlightPlan>\n");
    // The last path holds a lone E9 byte, which in UTF-8 must be followed by continuation bytes,
    // not a dot. That file is not created, yet the expected reason is the encoding and not a
    // missing file, so the path has to be checked before it is opened. The message shows the byte
    // escaped.
    const struct {
        std::string path, message;
    } cases[] = {
        {folder / "missing.xml",
         "cannot read " + (folder / "missing.xml") + ": No such file or directory"},
        {folder / "folder.xml", "cannot read " + (folder / "folder.xml") + ": Is a directory"},
        {huge, "cannot read " + huge + ": larger than the 1 MiB a plan file may hold"},
        {folder / "bad.xml",
         folder / "bad.xml" + ": line 2: <Spiral>: unknown element in <Segments>"},
        {folder / "caf\xE9.xml",
         "cannot read " + folder.Path() + "/caf\\xE9.xml: the path is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        const std::string error = Refusal(c.path);
        // The message must begin with the expected text but may go on after it, for instance with
        // a list of the elements allowed.
        EXPECT_EQ(0u, error.find(c.message)) << error;
        EXPECT_EQ(std::string::npos, error.find('\n')) << error;
    }
}

TEST_F(PlanFileOnDisk, a_fifo_is_refused_without_blocking) {
    const std::string fifo = folder / "pipe.xml";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    // Opening a FIFO for reading normally waits for a writer, so the load runs on its own thread,
    // where a hang can be timed out.
    std::future<std::string> refusal =
        std::async(std::launch::async, [&] { return Refusal(fifo); });
    if (refusal.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // A future from std::async waits for its thread when destroyed, so returning while the
        // load is stuck would hang the test run. Opening the write end lets the reader go; without
        // a reader this open fails at once and is skipped.
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // releases a blocked open
        if (writer >= 0) close(writer);
        FAIL() << "loading a FIFO blocked";
    }
    EXPECT_NE(std::string::npos, refusal.get().find("not a regular file"));
}

TEST_F(PlanFileOnDisk, the_example_plan_loads) {
    const char* source = std::getenv("DADUVOVO_TEST_SOURCE_DIR");
    // Stops here when the variable is unset, since building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(nullptr, source);
    FlightPlan plan;
    std::string error;
    ASSERT_TRUE(LoadPlanFile(std::string(source) + "/examples/plan.xml", &plan, &error)) << error;
    // Indexed by the value of the kind, so the array must grow if PlanSegmentKind gains a fourth
    // value.
    bool kinds[3] = {};
    for (const PlanSegment& s : plan.segments) kinds[static_cast<int>(s.kind)] = true;
    EXPECT_TRUE(kinds[0] && kinds[1] && kinds[2]) << "a line, a circle and a free segment";
    bool pause = false, speed = false;
    for (const PlanAction& a : plan.timeline) {
        // A pause without length does not count: the play tests take the example's pause and look
        // for a gap of its duration in the track.
        pause = pause || (a.kind == PlanActionKind::Pause && a.duration > 0);
        speed = speed || a.kind == PlanActionKind::Speed;
    }
    EXPECT_TRUE(pause && speed) << "a pause and a speed change";
}

}  // namespace
