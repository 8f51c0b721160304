/*
 * Checks the XML form of a route in both directions: the exact bytes a save writes in path, point
 * and slide mode, and the state a load leaves behind. The round-trip tests save, compare the text,
 * load it into a second route and compare the captured state, often after giving that route other
 * values so that a field wrongly kept or overwritten shows up. Hand-written texts then probe what
 * the reader tolerates, and refused ones must return S_FALSE with the route unchanged. Further
 * tests cover route names, paths that cannot name a file, and a process locale whose decimal
 * separator is a comma.
 */
#include "RouteFileTesting.h"

#include "route/RouteDocumentWriter.h"
#include "route/RouteFile.h"
#include "route/RoutePath.h"

#include <clocale>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace {

using RouteFile = RouteFileTest;

TEST_F(RouteFile, path_route_round_trips_to_six_decimals_in_the_exact_layout) {
    // Record takes longitude, latitude, altitude, tilt, heading, Reserved and speed in that order,
    // so 7.0 is Reserved here, which has no attribute in the file.
    route->AddPoint(Record(114.0, 22.5, 1000.25, 45.0, 10.0, 7.0, 0.5));
    route->AddPoint(
        Record(0.0, 0.0, 0.0, -30.1234567, 0.0, 8.0, 2.0));  // equator, meridian, ground
    ASSERT_HR(S_OK, Save(folder / "tour.xml"));
    EXPECT_EQ(
        "<Root>\n"
        "    <FlyRoute Name=\"tour\" Mode=\"FMD_PathFly\">\n"
        "        <FlyPoint3D Longitude=\"114.000000\" Latitude=\"22.500000\" "
        "Altitude=\"1000.250000\" "
        "Tilt=\"45.000000\" Heading=\"10.000000\" Speed=\"0.500000\" />\n"
        "        <FlyPoint3D Longitude=\"0.000000\" Latitude=\"0.000000\" Altitude=\"0.000000\" "
        "Tilt=\"-30.123457\" Heading=\"0.000000\" Speed=\"2.000000\" />\n"
        "    </FlyRoute>\n"
        "</Root>\n",
        ReadBytes(folder / "tour.xml"));

    ComPtr<IFlyRoute> loaded = CreateComponent<IFlyRoute>(CLSID_FlyRoute);
    // Differs from the mode in the file, so the check for FMD_PathFly below passes only if the
    // load sets the mode.
    loaded->put_Mode(FMD_SlideFly);
    ASSERT_HR(S_OK, loaded->LoadFromFile(PathBstr(folder / "tour.xml")));
    const CRouteState state = StateOf(loaded.Get());
    EXPECT_EQ(FMD_PathFly, state.mode);
    ASSERT_EQ(2u, state.points.size());
    EXPECT_TRUE(SameRecord(Record(114.0, 22.5, 1000.25, 45.0, 10.0, 0.0, 0.5), state.points[0]))
        << "Reserved is not carried";
    // The tilt was set to -30.1234567 and comes back rounded to the six decimals of the file. The
    // zeros show that a path point at 0 counts as present, not as missing.
    EXPECT_TRUE(SameRecord(Record(0.0, 0.0, 0.0, -30.123457, 0.0, 0.0, 2.0), state.points[1]));
}

TEST_F(RouteFile, point_route_round_trips_without_heading_and_leaves_the_heading_alone) {
    route->put_Mode(FMD_PointFly);
    route->put_FlyPoint(Record(-0.5, 0.0, 350.125, 60.0, 33.0, 9.0, 0.75));
    route->AddPoint(Record(1, 2, 3, 4, 5, 6, 7));  // the point list has no place in a point file
    ASSERT_HR(S_OK, Save(folder / "spot.xml"));
    EXPECT_EQ(
        "<Root>\n"
        "    <FlyRoute Name=\"spot\" Mode=\"FMD_PointFly\">\n"
        "        <FlyPoint3D Longitude=\"-0.500000\" Latitude=\"0.000000\" Altitude=\"350.125000\" "
        "Tilt=\"60.000000\" Speed=\"0.750000\" />\n"
        "    </FlyRoute>\n"
        "</Root>\n",
        ReadBytes(folder / "spot.xml"));

    ComPtr<IFlyRoute> loaded = CreateComponent<IFlyRoute>(CLSID_FlyRoute);
    // A point file has no attribute for Heading or Reserved, so 77 and 5 must survive the load
    // while the other five fields are taken from the file.
    loaded->put_FlyPoint(Record(0, 0, 0, 0, 77.0, 5.0, 0));
    // Must be gone after the load, although the file says nothing about a point list.
    loaded->AddPoint(Record(1, 1, 1, 1, 1, 1, 1));
    ASSERT_HR(S_OK, loaded->LoadFromFile(PathBstr(folder / "spot.xml")));
    const CRouteState state = StateOf(loaded.Get());
    EXPECT_EQ(FMD_PointFly, state.mode);
    EXPECT_TRUE(SameRecord(Record(-0.5, 0.0, 350.125, 60.0, 77.0, 5.0, 0.75), state.flyPoint))
        << "Heading and Reserved are kept";
    EXPECT_TRUE(state.points.empty()) << "the file's point list is empty";
}

TEST_F(RouteFile, slide_route_round_trips_its_points_and_interval_without_speed) {
    route->put_Mode(FMD_SlideFly);
    route->AddPoint(Record(10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0));
    // The heading is too small for six decimals. It is written as -0.000000, sign included, and
    // reads back as a negative zero, which compares equal to 0.0.
    route->AddPoint(Record(0.0, 0.0, 0.0, 0.0, -0.0000004, 0.0, 1.0));
    route->put_TimeInterval(2.5);
    ASSERT_HR(S_OK, Save(folder / "slides.xml"));
    EXPECT_EQ(
        "<Root>\n"
        "    <FlyRoute Name=\"slides\" Mode=\"FMD_SlideFly\">\n"
        "        <FlyPoint3D Longitude=\"10.000000\" Latitude=\"20.000000\" Altitude=\"30.000000\" "
        "Tilt=\"40.000000\" Heading=\"50.000000\" />\n"
        "        <FlyPoint3D Longitude=\"0.000000\" Latitude=\"0.000000\" Altitude=\"0.000000\" "
        "Tilt=\"0.000000\" Heading=\"-0.000000\" />\n"
        "        <FlyTimeInterval TimeInterval=\"2.500000\" />\n"
        "    </FlyRoute>\n"
        "</Root>\n",
        ReadBytes(folder / "slides.xml"));

    ComPtr<IFlyRoute> loaded = CreateComponent<IFlyRoute>(CLSID_FlyRoute);
    loaded->put_FlyPoint(Record(1, 2, 3, 4, 5, 6, 7));
    ASSERT_HR(S_OK, loaded->LoadFromFile(PathBstr(folder / "slides.xml")));
    const CRouteState state = StateOf(loaded.Get());
    EXPECT_EQ(FMD_SlideFly, state.mode);
    ASSERT_EQ(2u, state.points.size());
    // Reserved was 60 and speed 70; a slide file carries neither, so both load as 0.
    EXPECT_TRUE(SameRecord(Record(10.0, 20.0, 30.0, 40.0, 50.0, 0.0, 0.0), state.points[0]));
    EXPECT_EQ(0.0, state.points[1].Heading);
    EXPECT_EQ(2.5, state.timeInterval);
    // A slide load replaces the point list and the interval but leaves the single fly point alone.
    EXPECT_TRUE(SameRecord(Record(1, 2, 3, 4, 5, 6, 7), state.flyPoint));
}

TEST_F(RouteFile, numbers_keep_six_decimals_at_any_magnitude) {
    struct Case {
        double value;
        const char* text;
    };
    // The small values sit around the rounding edge: 0.0000005000001 is just above half of the
    // last decimal and goes up to 0.000001, while -0.0000004 goes to zero and keeps its sign.
    // 1e300 has no expected text of its own; its digits are compared with what printf gives.
    for (Case c : {Case{1e300, nullptr}, Case{-123456789.0000004, "-123456789.000000"},
                   Case{0.0000005000001, "0.000001"}, Case{-0.0000004, "-0.000000"},
                   Case{179.9999999, "180.000000"}}) {
        route->ClearPoints();
        route->AddPoint(Record(c.value, 1, 1, 1, 1, 0, 1));
        ASSERT_HR(S_OK, Save(folder / "n.xml"));
        const std::string bytes = ReadBytes(folder / "n.xml");
        // Large enough for 1e300: 301 digits, the point and six decimals make 308 characters, and
        // the attribute name with its equals sign and quotes adds 12, which is 320 before the
        // final NUL.
        char printed[400];
        std::snprintf(printed, sizeof printed, "Longitude=\"%f\"", c.value);
        EXPECT_NE(std::string::npos, bytes.find(printed)) << bytes;
        if (c.text != nullptr) {
            EXPECT_NE(std::string::npos, bytes.find(std::string("\"") + c.text + "\"")) << bytes;
        }
        ASSERT_HR(S_OK, Load(folder / "n.xml"));
        FlyPoint3D point{};
        route->GetPoint(0, &point);
        // 5e-7 is half of the sixth decimal, the most that rounding can shift a value. The
        // relative part covers the precision of a double at large magnitudes, where 1e300 gets a
        // margin of 1e285.
        EXPECT_NEAR(c.value, point.Longitude, 5e-7 + std::abs(c.value) * 1e-15);
    }
}

// Its file name holds characters that Windows refuses in names.
#if !defined(_WIN32)
TEST_F(RouteFile, writes_the_same_bytes_as_the_librarys_own_save) {
    struct Case {
        const char* what;
        RouteData data;
    };
    RouteData path;
    path.points = {Record(1.25, 2, 3, 4, 5, 6, 7), Record(-8, 9, 10, 11, 12, 13, 14)};
    // Starts as a copy with the two path points still in it, so a point list that leaked into a
    // point file on one side would show as a difference.
    RouteData point = path;
    point.mode = FMD_PointFly;
    point.flyPoint = Record(3, 2, 1, 0, -1, -2, -3);
    RouteData slide = path;
    slide.mode = FMD_SlideFly;
    slide.timeInterval = 0.125;
    RouteData empty;
    RouteData other;
    // Has no file form, so both ways of writing must also agree on the bare route element.
    other.mode = 7;
    for (const Case& c : {Case{"path", path}, Case{"point", point}, Case{"slide", slide},
                          Case{"empty path", empty}, Case{"no file form", other}}) {
        const std::string name = "a&b <\"q\">.xml";  // escaped by the printer alike
        TiXmlDocument document;
        // The name is cut from the same file name that SaveRouteFile gets below, so the Name
        // attribute agrees and a difference in bytes can only come from building or printing the
        // document.
        BuildRouteDocument(c.data, RouteNameOf(name), &document);
        ASSERT_TRUE(document.SaveFile((folder / "library.xml").c_str())) << c.what;
        ASSERT_HR(S_OK, SaveRouteFile(c.data, PathBstr(folder / name))) << c.what;
        EXPECT_EQ(ReadBytes(folder / "library.xml"), ReadBytes(folder / name)) << c.what;
    }
}
#endif

TEST_F(RouteFile, a_mode_without_a_file_form_writes_a_bare_route_element_that_does_not_load) {
    // The save succeeds although the result cannot be loaded: name, mode and points are all left
    // out, so the load finds no attribute to take a mode from.
    route->put_Mode(7);
    route->AddPoint(Record(1, 2, 3, 4, 5, 6, 7));
    ASSERT_HR(S_OK, Save(folder / "odd.xml"));
    EXPECT_EQ("<Root>\n    <FlyRoute />\n</Root>\n", ReadBytes(folder / "odd.xml"));
    const CRouteState before = StateOf(route.Get());
    EXPECT_HR(S_FALSE, Load(folder / "odd.xml"));
    EXPECT_TRUE(before == StateOf(route.Get()));
}

TEST(RouteName, is_the_file_name_without_folders_and_its_last_four_characters) {
    struct Case {
        const char* path;
        const char* name;
    };
    // The cut is made by length and not at a dot. After the last slash or backslash, abcd loses
    // all four characters and becomes empty, while abc is shorter than four and stays whole. The
    // three Japanese characters take nine bytes and also stay whole, which a cut by bytes would
    // break.
    for (Case c : {
             Case{"tour.xml", "tour"},
             Case{"/home/pilot/routes/tour.xml", "tour"},
             Case{"C:\\routes\\tour.xml", "tour"},
             Case{"mixed/folders\\and/tour.xml", "tour"},
             Case{"night.flight.xml", "night.flight"},
             Case{"abcd", ""},
             Case{"dir/abc", "abc"},
             Case{"\xC3\xA9t\xC3\xA9.xml", "\xC3\xA9t\xC3\xA9"},  // characters, not bytes
             Case{"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
             Case{"folder/", ""},
         })
        EXPECT_EQ(c.name, RouteNameOf(c.path)) << c.path;
}

// A backslash stands in a Linux file name; on Windows it separates folders.
#if !defined(_WIN32)
TEST_F(RouteFile, names_the_route_after_the_file_it_is_saved_to) {
    // On this system a backslash may stand in a file name; it still separates the name.
    ASSERT_HR(S_OK, Save(folder / "old\\tour.xml"));
    EXPECT_NE(std::string::npos, ReadBytes(folder / "old\\tour.xml").find("Name=\"tour\""));
    ASSERT_HR(S_OK, Save(folder / "\xC3\xA9t\xC3\xA9.xml"));
    EXPECT_NE(std::string::npos,
              ReadBytes(folder / "\xC3\xA9t\xC3\xA9.xml").find("Name=\"\xC3\xA9t\xC3\xA9\""));
}
#endif

// Files the route reads, and what it then holds.
struct CLoadCase {
    // Names the case in the trace of a failed check.
    const char* what;
    std::string text;
    // Gets the state captured after a successful load. It returns void because the ASSERT macros
    // need that.
    std::function<void(const CRouteState&)> check;
};

TEST_F(RouteFile, loads_files_of_any_attribute_order_and_element_names) {
    const CLoadCase cases[] = {
        {"slide: interval first, other elements among the points, no speeds",
         "<Root><FlyRoute Name=\"s\" Mode=\"FMD_SlideFly\">"
         "<FlyTimeInterval TimeInterval=\"4.5\"/><Note/>"
         "<FlyPoint3D Longitude=\"1\" Latitude=\"2\" Altitude=\"3\" Tilt=\"4\" Heading=\"5\"/>"
         "<Other Longitude=\"9\"/>"
         "<FlyPoint3D Longitude=\"6\" Latitude=\"7\" Altitude=\"8\" Tilt=\"9\" Heading=\"10\"/>"
         "<FlyTimeInterval TimeInterval=\"6\"/></FlyRoute></Root>",
         [](const CRouteState& s) {
             EXPECT_EQ(FMD_SlideFly, s.mode);
             ASSERT_EQ(2u, s.points.size());
             // Note and Other give no point, although Other has a Longitude: in slide mode the
             // element name decides what is a point, unlike in the path and point cases below.
             EXPECT_TRUE(SameRecord(Record(1, 2, 3, 4, 5, 0, 0), s.points[0]));
             EXPECT_TRUE(SameRecord(Record(6, 7, 8, 9, 10, 0, 0), s.points[1]));
             EXPECT_EQ(6.0, s.timeInterval) << "the last interval wins";
         }},
        {"slide: only an interval",
         "<Root><FlyRoute Mode=\"FMD_SlideFly\"><FlyTimeInterval "
         "TimeInterval=\"1\"/></FlyRoute></Root>",
         [](const CRouteState& s) {
             EXPECT_TRUE(s.points.empty());
             EXPECT_EQ(1.0, s.timeInterval);
         }},
        {"slide: absent and unreadable numbers read as 0",
         "<Root><FlyRoute Mode=\"FMD_SlideFly\"><FlyPoint3D Latitude=\"x\" Tilt=\"\"/>"
         "<FlyTimeInterval/></FlyRoute></Root>",
         [](const CRouteState& s) {
             // A point element without one readable number still counts as a point, with all
             // fields 0. In path mode the same element would make the load fail.
             ASSERT_EQ(1u, s.points.size());
             EXPECT_TRUE(SameRecord(FlyPoint3D{}, s.points[0]));
             EXPECT_EQ(0.0, s.timeInterval);
         }},
        {"mode before name",
         "<Root><FlyRoute Mode=\"FMD_PointFly\" Name=\"p\"><FlyPoint3D "
         "Longitude=\"2\"/></FlyRoute></Root>",
         [](const CRouteState& s) {
             EXPECT_EQ(FMD_PointFly, s.mode);
             EXPECT_EQ(2.0, s.flyPoint.Longitude);
         }},
        {"no Mode attribute: the last attribute names the mode",
         "<Root><FlyRoute Name=\"p\" Kind=\"FMD_PointFly\"><FlyPoint3D "
         "Tilt=\"3\"/></FlyRoute></Root>",
         [](const CRouteState& s) {
             EXPECT_EQ(FMD_PointFly, s.mode);
             EXPECT_EQ(3.0, s.flyPoint.Tilt);
         }},
        {"point: any element names, absent numbers read as 0",
         "<A><B Mode=\"FMD_PointFly\"><P Latitude=\"5\" Speed=\"junk\"/><P "
         "Latitude=\"6\"/></B></A>",
         [](const CRouteState& s) {
             // The first child is taken, hence latitude 5 and not 6. Heading 19 and Reserved 20
             // are what FillRoute had set, since a point load leaves both alone, and the
             // unreadable speed becomes 0.
             EXPECT_TRUE(SameRecord(Record(0, 5, 0, 0, 19, 20, 0), s.flyPoint));
         }},
        {"path: any child names, negative speed, zeros, leading blanks and trailing text",
         "<Root><FlyRoute Mode=\"FMD_PathFly\">"
         "<Leg Longitude=\" 0\" Latitude=\"0.0\" Altitude=\"-0\" Tilt=\"12abc\" Heading=\"0\" "
         "Speed=\"-0.25\"/>"
         "<FlyPoint3D Longitude=\"1e1\" Latitude=\"2\" Altitude=\"3\" Tilt=\"4\" Heading=\"5\" "
         "Speed=\"0.000001\"/>"
         "</FlyRoute></Root>",
         [](const CRouteState& s) {
             ASSERT_EQ(2u, s.points.size());
             // A number is read from the front of the text, so the leading blank is skipped and
             // 12abc gives 12. Leg counts as a point because path mode does not look at the
             // child's name, and a negative speed is kept as it is.
             EXPECT_TRUE(SameRecord(Record(0, 0, -0.0, 12, 0, 0, -0.25), s.points[0]));
             EXPECT_TRUE(SameRecord(Record(10, 2, 3, 4, 5, 0, 0.000001), s.points[1]));
         }},
        {"numbers written under a comma locale",
         "<Root><FlyRoute Mode=\"FMD_PathFly\"><FlyPoint3D Longitude=\"114,500000\" "
         "Latitude=\"-22,250000\" Altitude=\"1000,000000\" Tilt=\"45,000000\" Heading=\"0,000000\" "
         "Speed=\"0,500000\"/></FlyRoute></Root>",
         [](const CRouteState& s) {
             ASSERT_EQ(1u, s.points.size());
             // The comma is taken as the decimal separator, never as a grouping sign: 1000,000000
             // is one thousand.
             EXPECT_TRUE(SameRecord(Record(114.5, -22.25, 1000, 45, 0, 0, 0.5), s.points[0]));
         }},
        {"Windows line ends, a byte-order mark, a declaration and UTF-8 text",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Root>\r\n"
         "    <FlyRoute Name=\"\xC3\xA9t\xC3\xA9\" Mode=\"FMD_PointFly\">\r\n"
         "        <FlyPoint3D Longitude=\"7\" />\r\n    </FlyRoute>\r\n</Root>\r\n",
         [](const CRouteState& s) { EXPECT_EQ(7.0, s.flyPoint.Longitude); }},
        {"bytes of another code page without a declaration",
         "<Root><FlyRoute Name=\"caf\xE9\" Mode=\"FMD_PointFly\"><FlyPoint3D Altitude=\"8\"/>"
         "</FlyRoute></Root>",
         [](const CRouteState& s) { EXPECT_EQ(8.0, s.flyPoint.Altitude); }},
    };
    for (const CLoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts known values into the route before the load, so that what the file sets can be told
        // from what was there before.
        FillRoute();
        ASSERT_HR(S_OK, LoadText(c.text));
        // A failed ASSERT inside a check returns from that lambda alone, so the loop goes on with
        // the next case.
        c.check(StateOf(route.Get()));
        route->ClearPoints();
    }
}

TEST_F(RouteFile, a_failed_load_leaves_every_field_of_the_route_as_it_was) {
    // The cases with a path point spoil one attribute of an otherwise complete point. In the
    // first, a good point comes before the bad one, so points already read must not reach the
    // route. The speed bound is on the magnitude: -0.0000009 is refused here, while -0.25 and
    // 0.000001 load in the test above. Without a Mode attribute the last attribute stands in for
    // it, so in the case with Kind the value x decides and the valid mode text in Name does not
    // help.
    const std::pair<const char*, std::string> cases[] = {
        {"path point without altitude",
         "<Root><FlyRoute Mode=\"FMD_PathFly\">"
         "<FlyPoint3D Longitude=\"1\" Latitude=\"2\" Altitude=\"3\" Tilt=\"4\" Heading=\"5\" "
         "Speed=\"6\"/>"
         "<FlyPoint3D Longitude=\"1\" Latitude=\"2\" Tilt=\"4\" Heading=\"5\" Speed=\"6\"/>"
         "</FlyRoute></Root>"},
        {"path point without tilt",
         "<R><F Mode=\"FMD_PathFly\"><P Longitude=\"1\" Latitude=\"2\" Altitude=\"3\" "
         "Heading=\"5\" "
         "Speed=\"6\"/></F></R>"},
        {"path longitude that is no number",
         "<R><F Mode=\"FMD_PathFly\"><P Longitude=\"east\" Latitude=\"2\" Altitude=\"3\" "
         "Tilt=\"4\" "
         "Heading=\"5\" Speed=\"6\"/></F></R>"},
        {"path latitude that is empty",
         "<R><F Mode=\"FMD_PathFly\"><P Longitude=\"1\" Latitude=\"\" Altitude=\"3\" Tilt=\"4\" "
         "Heading=\"5\" Speed=\"6\"/></F></R>"},
        {"path altitude that is not finite",
         "<R><F Mode=\"FMD_PathFly\"><P Longitude=\"1\" Latitude=\"2\" Altitude=\"inf\" Tilt=\"4\" "
         "Heading=\"5\" Speed=\"6\"/></F></R>"},
        {"path speed below 1e-6",
         "<R><F Mode=\"FMD_PathFly\"><P Longitude=\"1\" Latitude=\"2\" Altitude=\"3\" Tilt=\"4\" "
         "Heading=\"5\" Speed=\"-0.0000009\"/></F></R>"},
        {"path speed that is not a number",
         "<R><F Mode=\"FMD_PathFly\"><P Longitude=\"1\" Latitude=\"2\" Altitude=\"3\" Tilt=\"4\" "
         "Heading=\"5\" Speed=\"nan\"/></F></R>"},
        {"path route without points", "<Root><FlyRoute Name=\"e\" Mode=\"FMD_PathFly\" /></Root>"},
        {"point route without a point", "<Root><FlyRoute Mode=\"FMD_PointFly\"></FlyRoute></Root>"},
        {"slide route with text only",
         "<Root><FlyRoute Mode=\"FMD_SlideFly\">text</FlyRoute></Root>"},
        {"unknown mode", "<Root><FlyRoute Mode=\"FMD_RoundFly\"><P/></FlyRoute></Root>"},
        {"mode of another case", "<Root><FlyRoute Mode=\"fmd_pointfly\"><P/></FlyRoute></Root>"},
        {"name read as the mode",
         "<Root><FlyRoute Name=\"FMD_PointFly\" Kind=\"x\"><P/></FlyRoute></Root>"},
        {"route element without attributes", "<Root><FlyRoute><P/></FlyRoute></Root>"},
        {"no route element", "<Root Mode=\"FMD_PointFly\"/>"},
        {"not XML", "Longitude=1"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        route->ClearPoints();
        FillRoute();
        const CRouteState before = StateOf(route.Get());
        EXPECT_HR(S_FALSE, LoadText(text));
        // Compares the whole captured state, so a load has to read and check the complete file
        // before it changes the route.
        EXPECT_TRUE(before == StateOf(route.Get()));
    }
    route->ClearPoints();
    FillRoute();
    const CRouteState before = StateOf(route.Get());
    EXPECT_HR(S_FALSE, Load(folder / "missing.xml"));
    EXPECT_TRUE(before == StateOf(route.Get())) << "a missing file";
}

TEST_F(RouteFile, a_path_route_without_points_saves_but_does_not_load) {
    // The fixture's route is used as it comes, in path mode and without points. Saving that is
    // allowed, but a path file must hold at least one point to load.
    ASSERT_HR(S_OK, Save(folder / "empty.xml"));
    EXPECT_EQ("<Root>\n    <FlyRoute Name=\"empty\" Mode=\"FMD_PathFly\" />\n</Root>\n",
              ReadBytes(folder / "empty.xml"));
    // Gives the refused load something to lose; on an empty route, a load that cleared the points
    // would go unnoticed.
    FillRoute();
    const CRouteState before = StateOf(route.Get());
    EXPECT_HR(S_FALSE, Load(folder / "empty.xml"));
    EXPECT_TRUE(before == StateOf(route.Get()));
}

// Linux names files by bytes, so text that is no valid UTF-16 names none; Windows takes
// lone surrogates as they are.
#if !defined(_WIN32)
TEST_F(RouteFile, paths_that_are_no_valid_file_names_fail_both_ways) {
    // Widens the path byte by byte into UTF-16 units, which is right for a folder path in ASCII.
    const std::u16string base = std::u16string(folder.Path().begin(), folder.Path().end());
    // A file that would load, so a path cut off at its NUL would reach it, return S_OK and fail
    // the checks below.
    WriteBytes(folder / "a.xml", "<Root><FlyRoute Mode=\"FMD_PointFly\"><P/></FlyRoute></Root>");
    const std::u16string paths[] = {
        base + u"/a" + char16_t(0xD800) + u".xml",  // a lone high surrogate
        base + u"/a" + char16_t(0xDC00) + u".xml",  // a lone low surrogate
        base + u"/a.xml" + char16_t(0) + u"b",      // a NUL would name another file
        u"",
    };
    FillRoute();
    const CRouteState before = StateOf(route.Get());
    for (const std::u16string& path : paths) {
        EXPECT_HR(S_FALSE, route->SaveToFile(CComBSTR(path)));
        EXPECT_HR(S_FALSE, route->LoadFromFile(CComBSTR(path)));
    }
    // A null string is refused in the same way as the empty one above.
    EXPECT_HR(S_FALSE, route->SaveToFile(nullptr));
    EXPECT_HR(S_FALSE, route->LoadFromFile(nullptr));
    EXPECT_TRUE(before == StateOf(route.Get()));
    // Shows that the refused saves created no file under a shortened or altered name.
    EXPECT_EQ(std::vector<std::string>{"a.xml"}, FolderEntries());
}
#endif

// msvcrt.dll, which the Windows build's runtime uses, has no per-thread locale: under a
// comma process locale the parser cannot have "C", and a load is refused rather than read
// by the wrong rules.
#if !defined(_WIN32) || defined(_UCRT)
// Sets the process locale for the scope and restores the previous one.
class CProcessLocale {
public:
    // Calling setlocale with a null name only asks for the current locale. The answer points to
    // storage that a later call may overwrite, so it is copied into a string before the body
    // switches.
    explicit CProcessLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
        // setlocale returns null for a locale that is not installed and then changes nothing, so
        // Active tells whether the switch took place.
        active_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~CProcessLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    bool Active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

// Spellings of the same locale differ between systems, hence the near duplicates. The test stops
// at the first one that is installed and has a comma.
const char* const kCommaLocales[] = {"de_DE.UTF-8", "de_DE.utf8",  "fr_FR.UTF-8", "fr_FR.utf8",
                                     "ru_RU.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8", "nl_NL.UTF-8",
                                     "pt_BR.UTF-8", "de_DE",       "fr_FR"};

TEST_F(RouteFile, saves_the_same_bytes_and_reads_the_same_numbers_under_a_comma_locale) {
    route->put_Mode(FMD_SlideFly);
    // Reserved and speed are 0 because a slide file carries neither; with other values the loaded
    // state could not equal this one in full.
    route->AddPoint(Record(114.25, -22.5, 1000.125, 45, 10, 0, 0));
    route->put_TimeInterval(2.75);
    ASSERT_HR(S_OK, Save(folder / "c.xml"));
    // Written before the process locale is switched, as the reference for the save under the comma
    // locale.
    const std::string expected = ReadBytes(folder / "c.xml");
    for (const char* name : kCommaLocales) {
        CProcessLocale locale(name);
        // An installed locale may still use another separator and would prove nothing. Leaving the
        // iteration destroys the guard, which restores the previous locale before the next name is
        // tried.
        if (!locale.Active() || std::localeconv()->decimal_point[0] != ',') continue;
        ASSERT_HR(S_OK, Save(folder / "c.xml"));
        EXPECT_EQ(expected, ReadBytes(folder / "c.xml")) << name;
        ComPtr<IFlyRoute> loaded = CreateComponent<IFlyRoute>(CLSID_FlyRoute);
        ASSERT_HR(S_OK, loaded->LoadFromFile(PathBstr(folder / "c.xml")));
        EXPECT_TRUE(StateOf(route.Get()) == StateOf(loaded.Get())) << name;
        // The locale belongs to the whole process, so a save or load that switched it and did not
        // switch back would change number formatting for other code.
        EXPECT_STREQ(name, std::setlocale(LC_ALL, nullptr)) << "the process locale is untouched";
        // One suitable locale is enough. The lines after the loop are reached only if none was
        // found.
        return;
    }
    // CI makes one (make deps), so there a missing one is a fault rather than a gap.
    if (const char* ci = std::getenv("CI"); ci != nullptr && std::string_view(ci) == "true")
        FAIL() << "no locale with a comma decimal separator is installed (make deps makes one)";
    GTEST_SKIP() << "no locale with a comma decimal separator is installed";
}
#endif

}  // namespace
