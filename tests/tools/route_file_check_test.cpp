// The tool's second look at route files: what the route reads other than its author likely
// meant, each with its line, and nothing for a file that says what it means.
#include "tools/input/RouteFileCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parses small route texts and compares the warnings RouteFileWarnings gives for them, whole and
// in order, with a table of expected lines. WarningsOf turns a case's text into a document and
// hands it on, so the cases need no files. The table covers the slide, path and point modes, whose
// accepted elements and attributes differ, and also texts that must give no warning. A last test
// checks that IsFlightPlanDocument tells the two kinds of document apart.
std::vector<std::string> WarningsOf(const std::string& text) {
    TiXmlDocument document;
    document.Parse(text.c_str());
    // Text that is not well-formed XML fails here by name, so a slip in a case is not mistaken for
    // a warning that did not come.
    EXPECT_FALSE(document.Error()) << text;
    return RouteFileWarnings(document);
}

TEST(RouteFileCheck, points_out_what_the_route_reads_otherwise_than_meant) {
    const struct {
        const char* text;
        std::vector<std::string> warnings;
    } cases[] = {
        {"<Root><FlyRoute Name='t' Mode='FMD_SlideFly'>\n"
         "<FlyPoint3D Longitude='1' Lattitude='2' Altitude='3' Tilt='0' Heading='0'/>\n"
         "<FlyPiont3D Longitude='1' Latitude='2' Altitude='3' Tilt='0' Heading='0'/>\n"
         "<FlyTimeIntervall TimeInterval='4'/></FlyRoute></Root>",
         {"line 2: <FlyPoint3D>: unknown attribute Lattitude (Longitude, Latitude, Altitude, Tilt, "
          "Heading)",
          "line 2: <FlyPoint3D>: missing attribute Latitude, taken as 0",
          "line 3: <FlyPiont3D>: unknown element in <FlyRoute> (FlyPoint3D, FlyTimeInterval); it "
          "is not read",
          "line 4: <FlyTimeIntervall>: unknown element in <FlyRoute> (FlyPoint3D, "
          "FlyTimeInterval); it is not read"}},
        {"<Root><FlyRoute Name='t' Mode='FMD_SlideFly'>"
         "<FlyPoint3D Longitude='1' Latitude='2' Altitude='high' Tilt='0' Heading='0'/>\n"
         "<FlyTimeInterval Seconds='4'/></FlyRoute></Root>",
         {"line 1: <FlyPoint3D>: Altitude \"high\" is not a number, taken as 0",
          "line 2: <FlyTimeInterval>: unknown attribute Seconds (TimeInterval)",
          "line 2: <FlyTimeInterval>: missing attribute TimeInterval, taken as 0"}},
        // A path route reads every child as a point and refuses missing numbers itself.
        {"<Root><FlyRoute Name='t' Mode='FMD_PathFly' Colour='red'>\n"
         "<FlyPoint3D Longitude='1' Latitude='2' Altitude='3' Tilt='0' Heading='0' Speed='1'/>\n"
         "<Waypoint Longitude='1' Latitude='3' Altitude='3' Tilt='0' Heading='0' Speed='1' "
         "Note='x'/>"
         "</FlyRoute></Root>",
         {"line 1: <FlyRoute>: unknown attribute Colour (Name, Mode)",
          "line 3: <Waypoint>: unknown element in <FlyRoute> (FlyPoint3D); it is read as a point",
          "line 3: <Waypoint>: unknown attribute Note (Longitude, Latitude, Altitude, Tilt, "
          "Heading, Speed)"}},
        // A point route reads its first child alone, and no heading.
        {"<Root><FlyRoute Name='t' Mode='FMD_PointFly'>\n"
         "<FlyPoint3D Longitude='1' Latitude='2' Altitude='3' Tilt='0' Heading='9' Speed='1'/>\n"
         "<FlyPoint3D Longitude='1' Latitude='2' Altitude='3' Tilt='0' "
         "Speed='1'/></FlyRoute></Root>",
         {"line 2: <FlyPoint3D>: unknown attribute Heading (Longitude, Latitude, Altitude, Tilt, "
          "Speed)",
          "line 3: <FlyPoint3D>: not read: a point flight reads its first element alone"}},
        // Files as the route writes them.
        {"<Root><FlyRoute Name='t' Mode='FMD_SlideFly'>"
         "<FlyPoint3D Longitude='1' Latitude='2' Altitude='3' Tilt='0' Heading='0'/>"
         "<FlyTimeInterval TimeInterval='4'/></FlyRoute></Root>",
         {}},
        {"<Root><FlyRoute Name='t' Mode='FMD_PointFly'>"
         "<FlyPoint3D Longitude='1' Latitude='2' Altitude='3' Tilt='0' "
         "Speed='1'/></FlyRoute></Root>",
         {}},
        // One the route refuses is left to its own message.
        {"<Root><FlyRoute Name='t' Mode='FMD_Hover'><Point Lattitude='1'/></FlyRoute></Root>", {}},
    };
    // Whole lists are compared, so a surplus, missing or reordered warning fails, and an empty
    // list demands silence.
    for (const auto& c : cases) EXPECT_EQ(c.warnings, WarningsOf(c.text)) << c.text;
}

TEST(RouteFileCheck, tells_a_flight_plan_from_a_route_file) {
    TiXmlDocument plan;
    plan.Parse("<FlightPlan><Segments><Free/></Segments></FlightPlan>");
    TiXmlDocument route;
    // A route without points is still no flight plan.
    route.Parse("<Root><FlyRoute Mode='FMD_PathFly'/></Root>");
    EXPECT_TRUE(IsFlightPlanDocument(plan));
    EXPECT_FALSE(IsFlightPlanDocument(route));
}

}  // namespace
