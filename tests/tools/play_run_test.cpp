// `duvovo play` and `duvovo plan show` run as a user runs them: a plan played through the
// controller on the simulated clock, its track and events, and bad plans refused with one
// line before any output is touched.
#include "ToolProcess.h"

#include "support/TempFolder.h"
#include "tools/input/PlanFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iomanip>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Plays plans through the built executable and judges it by its exit status, its printed text and
// the files it leaves. The fixture writes a plan into a temporary folder and runs the tool with
// that folder as its working directory, so relative output names land where In finds them.
// ReadCells, ReadTrack and SegmentStarts turn the CSV and GeoJSON back into numbers, and Metres
// measures them against positions the tests work out for themselves. Expected hops follow from the
// plan's speed and time interval, with about one tick of slack.
std::string Read(const fs::path& path) { return ReadFile(path.string()); }

// A CSV file as text cells: the header row first.
std::vector<std::vector<std::string>> ReadCells(const fs::path& path) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(Read(path));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> row;
        size_t from = 0;
        for (size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
            row.push_back(line.substr(from, comma - from));
        // What follows the last comma is a cell even when it is empty: "12,2,OnSettingsChanged,"
        // gives four cells, the last one "". The event test counts on that for an event without
        // arguments.
        row.push_back(line.substr(from));
        rows.push_back(row);
    }
    return rows;
}

// The cells of a track row that these tests compare; cells 0, 5 and 6 of the file are not kept.
struct TrackRow {
    double time, longitude, latitude, altitude;
    int segment;
};

// Starts at row 1 to skip the header, so an empty file gives an empty track. A row needs at least
// eight cells, and a cell that does not begin with a number makes std::stod throw, which fails the
// test.
std::vector<TrackRow> ReadTrack(const fs::path& path) {
    std::vector<TrackRow> track;
    const auto cells = ReadCells(path);
    for (size_t i = 1; i < cells.size(); ++i)
        track.push_back({std::stod(cells[i][1]), std::stod(cells[i][2]), std::stod(cells[i][3]),
                         std::stod(cells[i][4]), std::stoi(cells[i][7])});
    return track;
}

// Metres along the ground between two positions on the component's sphere.
double Metres(double lon1, double lat1, double lon2, double lat2) {
    // The haversine formula, which keeps its precision over hops of a few metres. Altitude does
    // not enter. For example 0.02 degrees of longitude at latitude 20 is 0.02 * 111319.5 * cos(20)
    // = 2092.1 m.
    constexpr double kRadius = 6378137.0, kRad = 3.141592653589793 / 180;
    const double h = std::pow(std::sin((lat2 - lat1) * kRad / 2), 2) +
                     std::cos(lat1 * kRad) * std::cos(lat2 * kRad) *
                         std::pow(std::sin((lon2 - lon1) * kRad / 2), 2);
    return 2 * kRadius * std::asin(std::sqrt(h));
}
double Metres(const TrackRow& row, double lon, double lat) {
    return Metres(row.longitude, row.latitude, lon, lat);
}

class Play : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.Exists()); }
    std::string In(const std::string& name) const { return (directory / name).string(); }
    std::string WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream(In(name), std::ios::binary) << text;
        return In(name);
    }
    ToolRun Run(const std::vector<std::string>& arguments, double seconds = 120) const {
        return RunTool(arguments, directory.string(), seconds);
    }

    CTempFolder folder;
    // Declared after folder because it is initialised from it; members are initialised in the
    // order of their declaration.
    fs::path directory{folder.Path()};
};

// 360 km/h and a tick every 100 ms: 10 m a tick.
constexpr double kTick = 10.0;
// What the track's 7 decimals of a degree can add to the distance of two rows: half a unit
// in each coordinate of each row, some 1.6 cm.
const double kRowRounding = 1e-7 * (6378137.0 * 3.141592653589793 / 180) * std::sqrt(2.0);
const char* const kThreeSegments =
    "<FlightPlan><Settings Speed='360' TimeInterval='100'/>"
    "<Start Longitude='10' Latitude='20' Altitude='1000'/><Segments>"
    "<Line Longitude='10.02' Latitude='20' Altitude='1000'/>"
    "<Line Longitude='10.02' Latitude='20.02' Altitude='1200'/>"
    "<Circle Longitude='10.03' Latitude='20.02' Angle='180'/>"
    "</Segments></FlightPlan>";

// Where each segment began, as the GeoJSON's route points mark them.
std::vector<std::array<double, 3>> SegmentStarts(const fs::path& geojson) {
    // Points are gathered in the order of the file's features, and other geometries, such as the
    // path itself, are passed over. Each entry is longitude, latitude, altitude.
    std::vector<std::array<double, 3>> starts;
    const nlohmann::json document = nlohmann::json::parse(Read(geojson));
    for (const auto& feature : document["features"])
        if (feature["geometry"]["type"] == "Point")
            starts.push_back({feature["geometry"]["coordinates"][0].get<double>(),
                              feature["geometry"]["coordinates"][1].get<double>(),
                              feature["geometry"]["coordinates"][2].get<double>()});
    return starts;
}

TEST_F(Play, the_track_starts_at_the_start_and_leaves_each_segment_where_the_next_begins) {
    const ToolRun run = Run({"play", WriteFile("three.xml", kThreeSegments), "--track", "three.csv",
                             "--track", "three.geojson"});
    ASSERT_EQ(0, run.status) << run.err;
    const std::vector<TrackRow> track = ReadTrack(In("three.csv"));
    ASSERT_GT(track.size(), 500u);
    EXPECT_EQ(0.0, track.front().time);
    EXPECT_NEAR(10.0, track.front().longitude, 1e-7);
    EXPECT_NEAR(20.0, track.front().latitude, 1e-7);
    EXPECT_NEAR(1000.0, track.front().altitude, 0.01);

    // Each segment begins within one tick's overshoot of where the one before it ends: the
    // lines' end points, and the circle's half turn, which mirrors its start across the
    // centre's meridian. The last point marked is where the play ended.
    const double ends[][2] = {{10.02, 20.0}, {10.02, 20.02}, {10.04, 20.02}};
    const auto starts = SegmentStarts(In("three.geojson"));
    ASSERT_EQ(4u, starts.size());
    EXPECT_NEAR(10.0, starts[0][0], 1e-7);
    EXPECT_NEAR(20.0, starts[0][1], 1e-7);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_LE(Metres(starts[k + 1][0], starts[k + 1][1], ends[k][0], ends[k][1]), kTick)
            << "after segment " << k + 1;

    // The rows on both sides of a change of segment lie within a tick of where the next
    // segment began; elsewhere the rows are a tick apart.
    std::vector<int> segments;
    for (size_t i = 0; i < track.size(); ++i) {
        if (i > 0) {
            // The first tick comes at once, the later ones a tick apart.
            ASSERT_NEAR(i == 1 ? 0.0 : 0.1, track[i].time - track[i - 1].time, 1e-9) << "row " << i;
            const double hop = Metres(track[i], track[i - 1].longitude, track[i - 1].latitude);
            ASSERT_LE(hop,
                      track[i].segment == track[i - 1].segment ? kTick + kRowRounding : 2 * kTick)
                << "row " << i;
        }
        if (segments.empty() || segments.back() != track[i].segment) {
            segments.push_back(track[i].segment);
            if (i == 0) continue;
            const auto& start = starts[segments.size() - 1];
            // A tick along a curve, so at most a tick on the ground (the slack is for the
            // curve and the rounding of the file's numbers).
            EXPECT_LE(Metres(track[i - 1], start[0], start[1]), kTick + 0.1)
                << "before segment " << segments.back();
            EXPECT_LE(Metres(track[i], start[0], start[1]), kTick + 0.1)
                << "after segment " << segments.back();
        }
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3}), segments);
    EXPECT_LE(Metres(track.back(), ends[2][0], ends[2][1]), kTick)
        << "the play ends at the circle's end";
    EXPECT_NEAR(starts[2][2], track.back().altitude, 0.01)
        << "the circle keeps the altitude it starts at";
    EXPECT_NEAR(1200.0, starts[2][2], 0.2) << "the line climbed to 1200 m, a little beyond its end";
    for (const char* line : {"Played ", "segments   3 (2 lines, 1 circle)",
                             "the controller played the list out", "Wrote three.csv"})
        EXPECT_NE(std::string::npos, run.out.find(line)) << line << " in\n" << run.out;
}

// The reference returned points into the plan, which must outlive it. With no action of the kind,
// the failure is recorded without ending the test, and the first action is returned because a
// reference has to name something. The timeline must therefore not be empty.
const PlanAction& FirstAction(const FlightPlan& plan, PlanActionKind kind) {
    for (const PlanAction& a : plan.timeline)
        if (a.kind == kind) return a;
    ADD_FAILURE() << "the example has no such action";
    return plan.timeline.front();
}

TEST_F(Play, the_example_pauses_changes_speed_and_reports_each_event) {
    FlightPlan plan;
    std::string error;
    ASSERT_TRUE(LoadPlanFile(Example("plan.xml"), &plan, &error)) << error;
    const PlanAction& pause = FirstAction(plan, PlanActionKind::Pause);
    const PlanAction& change = FirstAction(plan, PlanActionKind::Speed);
    const double tick = plan.settings.timeInterval / 1000.0;
    const double metres = plan.settings.speed / 3.6 * tick;  // a tick's, before the change

    const ToolRun run =
        Run({"play", Example("plan.xml"), "--track", "plan.csv", "--events", "plan.events.csv",
             "--track", "plan.kml", "--track", "plan.geojson", "--picture", "plan.svg"});
    ASSERT_EQ(0, run.status) << run.err;

    const auto events = ReadCells(In("plan.events.csv"));
    ASSERT_EQ(5u, events.size()) << Read(In("plan.events.csv"));
    EXPECT_EQ((std::vector<std::string>{"time_s", "dispid", "name", "arguments"}), events[0]);
    const struct {
        double time;
        const char* dispid;
        const char* name;
        const char* arguments;
    } expected[] = {{0, "1", "OnStateChanged", "1"},
                    {pause.at, "1", "OnStateChanged", "3"},
                    {pause.at + pause.duration, "1", "OnStateChanged", "1"},
                    {change.at, "2", "OnSettingsChanged", ""}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& row = events[i + 1];
        ASSERT_EQ(4u, row.size()) << i;
        EXPECT_NEAR(expected[i].time, std::stod(row[0]), tick + 1e-3) << i;
        EXPECT_EQ(expected[i].dispid, row[1]) << i;
        EXPECT_EQ(expected[i].name, row[2]) << i;
        EXPECT_EQ(expected[i].arguments, row[3]) << i;
    }

    // The camera holds still through the pause, and flies farther a tick after the speed
    // change, as much farther as the speed.
    const std::vector<TrackRow> track = ReadTrack(In("plan.csv"));
    ASSERT_GT(track.size(), 100u);
    bool paused = false;
    double before = 0, after = 0;
    for (size_t i = 1; i < track.size(); ++i) {
        const double hop = Metres(track[i], track[i - 1].longitude, track[i - 1].latitude);
        if (track[i].time - track[i - 1].time > pause.duration - 1e-3) {
            paused = true;
            EXPECT_NEAR(pause.at, track[i - 1].time, tick + 1e-3);
            EXPECT_LT(hop, metres + 0.01) << "the tick after the pause moves on as one tick does";
        }
        if (track[i].time < change.at && track[i].segment == 1) before = std::max(before, hop);
        if (track[i].time > change.at + 1) after = std::max(after, hop);
    }
    EXPECT_TRUE(paused) << "a gap in the track as long as the pause";
    EXPECT_NEAR(metres, before, 0.01 * metres);
    EXPECT_NEAR(metres * change.speed / plan.settings.speed, after, 0.01 * metres);
    for (const char* file : {"plan.kml", "plan.geojson", "plan.svg"})
        EXPECT_GT(fs::file_size(In(file)), 1000u) << file;
    EXPECT_NE(std::string::npos, run.out.find("events     4")) << run.out;
}

TEST_F(Play, stops_after_the_ticks_it_is_given) {
    const ToolRun run = Run({"play", WriteFile("three.xml", kThreeSegments), "--ticks", "5",
                             "--track", "t.csv", "--events", "e.csv"});
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_EQ(6u, ReadTrack(In("t.csv")).size()) << "the start and five ticks";
    const auto events = ReadCells(In("e.csv"));
    // The header, the state announced at the start, and the one announced by stopping.
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ("0", events.back()[3]) << "Stop announces the stopped state";
    EXPECT_NE(std::string::npos, run.out.find("stopped after 5 ticks (--ticks)")) << run.out;
}

// A pause on the simulated clock is crossed in one step of the clock, however long: a day's
// pause plays out well within the run's limit (polling it away 10 ms at a time would take
// minutes), and the camera goes on from where it stood as soon as the pause ends.
TEST_F(Play, a_pause_of_a_day_costs_no_real_time_and_ticks_count_its_time) {
    const std::string plan =
        WriteFile("wait.xml",
                  "<FlightPlan><Settings Speed='360' TimeInterval='100'/><Segments>"
                  "<Line Longitude='0.001' Latitude='0'/></Segments>"
                  "<Timeline><Pause At='0.5' Duration='86400'/></Timeline></FlightPlan>");
    const ToolRun run = Run({"play", plan, "--track", "t.csv", "--events", "e.csv"}, 60);
    ASSERT_EQ(0, run.status) << run.err;
    const std::vector<TrackRow> track = ReadTrack(In("t.csv"));
    ASSERT_GT(track.size(), 10u);
    size_t gaps = 0;
    for (size_t i = 1; i < track.size(); ++i) {
        const double gap = track[i].time - track[i - 1].time;
        if (gap > 1) {
            ++gaps;
            EXPECT_NEAR(86400, gap, 0.2);
            EXPECT_LT(Metres(track[i], track[i - 1].longitude, track[i - 1].latitude), 10.01);
        }
    }
    EXPECT_EQ(1u, gaps) << "one gap in the track, the pause";
    const auto events = ReadCells(In("e.csv"));
    ASSERT_EQ(4u, events.size()) << Read(In("e.csv"));
    EXPECT_NEAR(86400.5, std::stod(events[3][0]), 0.11) << "the resume, a day after the pause";

    // --ticks counts the pause's time too: 100 ms a tick, so 5 s of it are 50 ticks.
    const ToolRun cut = Run({"play", plan, "--ticks", "60", "--track", "c.csv"}, 60);
    ASSERT_EQ(0, cut.status) << cut.err;
    const std::vector<TrackRow> shown = ReadTrack(In("c.csv"));
    ASSERT_FALSE(shown.empty());
    const auto paused = static_cast<int>(60 - (shown.size() - 1));
    EXPECT_GT(paused, 50);
    EXPECT_NE(std::string::npos,
              cut.out.find("stopped after 60 ticks, " + std::to_string(paused) + " of them paused"))
        << cut.out;
}

TEST_F(Play, plays_at_the_pace_of_the_wall_clock_when_asked) {
    const std::string plan = WriteFile(
        "short.xml",
        "<FlightPlan><Settings Speed='360' TimeInterval='10'/><Segments>"
        "<Line Longitude='0.0005' Latitude='0'/></Segments></FlightPlan>");  // 55 m: some 56 ticks
    const ToolRun run = Run({"play", plan, "--realtime", "--track", "t.csv"});
    ASSERT_EQ(0, run.status) << run.err;
    const std::vector<TrackRow> track = ReadTrack(In("t.csv"));
    // The count has a loose lower bound and the time taken is not measured, so a busy machine does
    // not fail the test.
    ASSERT_GT(track.size(), 10u);
    // 100 m/s for 10 ms is 1 m a tick, so the play may end at most that far from the line's end.
    EXPECT_LE(Metres(track.back(), 0.0005, 0), 1.0 + 0.01);
}

TEST_F(Play, plan_show_prints_the_segments_as_the_component_measures_them) {
    const ToolRun run = Run({"plan", "show", WriteFile("three.xml", kThreeSegments)});
    ASSERT_EQ(0, run.status) << run.err;
    // The first line: 0.02 degrees of longitude at latitude 20, at 100 m/s.
    const double metres = Metres(10, 20, 10.02, 20);
    std::ostringstream length, time;
    length.precision(3);
    length << std::fixed << metres / 1000;
    time.precision(1);
    time << std::fixed << metres / 100;
    for (const std::string& text : {std::string("Speed      360 km/h, a tick every 100 ms"),
                                    std::string("10.000000, 20.000000, 1000 m"),
                                    std::string("centre 10.030000, 20.020000, 0 m"), length.str(),
                                    time.str(), std::string("Timeline   0 actions")})
        EXPECT_NE(std::string::npos, run.out.find(text)) << text << " in\n" << run.out;

    const ToolRun example = Run({"plan", "show", Example("plan.xml")});
    ASSERT_EQ(0, example.status) << example.err;
    for (const char* text :
         {"line", "circle", "free", "steered by the view", "pause for ", "speed ", "view heading "})
        EXPECT_NE(std::string::npos, example.out.find(text)) << text << " in\n" << example.out;
}

TEST_F(Play, plan_show_measures_lines_and_circles_on_the_ground_and_times_them_as_flown) {
    // A circle 0.1 degrees round its centre, flown 100 km up, and a line back at that height.
    const ToolRun run = Run(
        {"plan", "show",
         WriteFile(
             "high.xml",
             "<FlightPlan><Settings Speed='3600'/><Start Longitude='0' Latitude='0.1' "
             "Altitude='100000'/>"
             "<Segments><Circle Longitude='0' Latitude='0'/>"
             "<Line Longitude='0' Latitude='0.2' Altitude='100000'/></Segments></FlightPlan>")});
    ASSERT_EQ(0, run.status) << run.err;
    constexpr double kRadius = 6378137.0, kPi = 3.14159265358979323846;
    const double ground = 2 * kPi * kRadius * std::sin(0.1 * kPi / 180);
    const double flown = ground * (kRadius + 100000) / kRadius;  // at 1000 m/s
    const double line = Metres(0, 0.1, 0, 0.2);
    const auto fixed = [](double value, int decimals) {
        std::ostringstream text;
        text.precision(decimals);
        text << std::fixed << value;
        return text.str();
    };
    // The last two cells of a segment's row: its length in km and its time in s.
    const auto cells = [&](const std::string& kind) {
        std::istringstream lines(run.out);
        for (std::string text; std::getline(lines, text);) {
            std::istringstream words(text);
            std::vector<std::string> row{std::istream_iterator<std::string>(words), {}};
            if (row.size() > 2 && row[1] == kind) return row[row.size() - 2] + " " + row.back();
        }
        return std::string("no row");
    };
    EXPECT_EQ(fixed(ground / 1000, 3) + " " + fixed(flown / 1000, 1), cells("circle")) << run.out;
    EXPECT_EQ(fixed(line / 1000, 3) + " " + fixed(line / 1000, 1), cells("line")) << run.out;
    const std::string total = "In all " + fixed((ground + line) / 1000, 3) + " km, " +
                              fixed((flown + line) / 1000, 1) + " s";
    EXPECT_NE(std::string::npos, run.out.find(total)) << total << " in\n" << run.out;
}

TEST_F(Play, a_bad_plan_gets_one_line_status_1_and_no_output_is_touched) {
    const struct {
        const char* text;
        const char* message;  // after "duvovo: PATH: "
    } cases[] = {
        {"<FlightPlan><Segments>\n<Spiral/></Segments></FlightPlan>",
         "line 2: <Spiral>: unknown element in <Segments> (segments are Line, Circle and Free)"},
        {"<FlightPlan><Segments><Line Latitude='1'/></Segments></FlightPlan>",
         "line 1: <Line>: missing attribute Longitude"},
        {"<FlightPlan><Start Altitude='high'/></FlightPlan>",
         "line 1: <Start>: Altitude \"high\" is not a number"},
        {"<FlightPlan><Segments><Circle Longitude='1' Latitude='1' "
         "Angle='-1'/></Segments></FlightPlan>",
         "line 1: <Circle>: Angle \"-1\" is negative"},
        {"<FlightPlan><Settings TimeInterval='-40'/></FlightPlan>",
         "line 1: <Settings>: TimeInterval \"-40\" is negative"},
        {"<FlightPlan><Settings TimeInterval='0'/><Segments><Free/></Segments></FlightPlan>",
         "a time interval of 0 ms never moves the camera on"},
        {"<FlightPlan/>", "the plan has no segments to play"},
        {"<FlightPlan><Timeline><Pause At='1' Duration='86400.5'/></Timeline></FlightPlan>",
         "line 1: <Pause>: Duration \"86400.5\" is over 86400 (a day)"},
        {"<FlightPlan><Timeline><Pause At='1' Duration='1e300'/></Timeline></FlightPlan>",
         "line 1: <Pause>: Duration \"1e300\" is over 86400 (a day)"},
        {"<Root><Other/></Root>",
         "line 1: not a flight plan (its first element is not <FlightPlan>)"},
    };
    WriteFile("old.csv", "old bytes");
    for (const auto& c : cases) {
        const std::string plan = WriteFile("bad.xml", c.text);
        const ToolRun run =
            Run({"play", plan, "--track", "old.csv", "--track", "new.kml", "--events", "new.csv"});
        EXPECT_EQ(1, run.status) << c.text;
        EXPECT_EQ("duvovo: " + plan + ": " + c.message + "\n", run.err) << c.text;
        EXPECT_EQ("", run.out) << c.text;
        EXPECT_EQ("old bytes", Read(In("old.csv"))) << c.text;
        EXPECT_FALSE(fs::exists(In("new.kml"))) << c.text;
        EXPECT_FALSE(fs::exists(In("new.csv"))) << c.text;
    }
    // A route file is told for what it is.
    for (const char* command : {"play", "plan"}) {
        std::vector<std::string> arguments = {command, Example("tour.xml")};
        if (arguments[0] == "plan") arguments.insert(arguments.begin() + 1, "show");
        const ToolRun run = Run(arguments);
        EXPECT_EQ(1, run.status) << command;
        EXPECT_EQ("duvovo: " + Example("tour.xml") +
                      " is a route file, not a flight plan: fly it with `duvovo fly`\n",
                  run.err)
            << command;
    }
    const ToolRun missing = Run({"plan", "show", In("none.xml")});
    EXPECT_EQ(1, missing.status);
    EXPECT_EQ("duvovo: cannot read " + In("none.xml") + ": No such file or directory\n",
              missing.err);
}

// A free line runs down towards altitude 0 and on below it; the summary says where the
// camera first reached the ground. Looking 45 degrees down loses a metre a metre flown.
TEST_F(Play, says_when_and_where_the_camera_reaches_the_ground) {
    const std::string plan =
        WriteFile("sink.xml",
                  "<FlightPlan><Settings Speed='360' TimeInterval='100'/>"
                  "<Start Longitude='10' Latitude='20' Altitude='95'/><Segments><Free/></Segments>"
                  "<Timeline><View At='0' Bearing='135' Tilt='45'/></Timeline></FlightPlan>");
    const ToolRun run =
        Run({"play", plan, "--ticks", "40", "--track", "sink.csv", "--summary", "sink.json"});
    ASSERT_EQ(0, run.status) << run.err;
    const auto cells =
        ReadCells(In("sink.csv"));  // frame, time, longitude, latitude, altitude, ...
    const auto ground = std::find_if(cells.begin() + 1, cells.end(),
                                     [](const auto& row) { return std::stod(row[4]) <= 0; });
    ASSERT_NE(cells.end(), ground) << run.out;
    const double longitude = std::stod((*ground)[2]), latitude = std::stod((*ground)[3]);
    EXPECT_GT(longitude, 10) << "bearing 135 flies south-east";
    EXPECT_LT(latitude, 20) << "bearing 135 flies south-east";
    std::ostringstream line;
    line.imbue(std::locale::classic());
    line << std::fixed << "  ground     reached after " << std::setprecision(1)
         << std::stod((*ground)[1]) << " s (tick " << (*ground)[0] << ") at longitude "
         << std::setprecision(6) << longitude << ", latitude " << latitude << '\n';
    EXPECT_NE(std::string::npos, run.out.find(line.str())) << run.out;
    const nlohmann::json summary = nlohmann::json::parse(Read(In("sink.json")));
    EXPECT_EQ("play", summary["command"]);
    EXPECT_EQ(40, summary["ticks"]);
    EXPECT_EQ(std::stoll((*ground)[0]), summary["ground"]["tick"]);
    EXPECT_NEAR(longitude, summary["ground"]["longitude_deg"].get<double>(), 1e-7);
    EXPECT_EQ(1, summary["segments"]["free"]);

    // Neither a camera that stays aloft nor one that flies at 0 from the start reaches it.
    const std::string level =
        WriteFile("level.xml",
                  "<FlightPlan><Settings Speed='360' TimeInterval='100'/>"
                  "<Segments><Line Longitude='0.01' Latitude='0'/></Segments></FlightPlan>");
    for (const std::string& played : {Example("plan.xml"), level}) {
        const ToolRun aloft = Run({"play", played});
        ASSERT_EQ(0, aloft.status) << aloft.err;
        EXPECT_EQ(std::string::npos, aloft.out.find("ground")) << aloft.out;
    }
}

TEST_F(Play, refuses_two_outputs_of_one_file_before_touching_either) {
    WriteFile("old.csv", "old bytes");
    const ToolRun run =
        Run({"play", Example("plan.xml"), "--track", "old.csv", "--events", "old.csv"});
    EXPECT_EQ(2, run.status);
    EXPECT_EQ("duvovo: old.csv and old.csv name the same file\n", run.err);
    EXPECT_EQ("", run.out);
    EXPECT_EQ("old bytes", Read(In("old.csv")));
}

}  // namespace
