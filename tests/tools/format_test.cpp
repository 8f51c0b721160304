// Number and text formatting, formats by extension, axis ticks, UTF-16 paths and
// distances on the globe.
#include "tools/flight/FlightStatistics.h"
#include "tools/flight/GlobeDistance.h"
#include "tools/output/TextFormat.h"
#include "tools/output/TrackFormat.h"
#include "tools/picture/PlotAxis.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the helpers that turn flight data into text, axis ticks and distances. Most tests walk a
// table of cases worked out by hand. Where a quicker way exists, it is held against a plainer one
// over many values: Fixed against std::to_chars, the recalled texts against Fixed and Trimmed, and
// the haversine bounds against the haversine. Random values come from fixed seeds, so a failure
// can be repeated. Two tests depend on state outside their own variables: the recalled texts
// depend on earlier calls, so the order of their values matters, and the locale test changes the
// global locale and puts it back.
struct NumberCase {
    double value;
    int decimals;
    const char* fixed;
    const char* trimmed;
};

TEST(TextFormat, writes_numbers_with_a_point_and_the_given_decimals) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Fixed keeps all the decimals asked for; Trimmed drops trailing zeros and then a bare point,
    // so 114.000000 becomes 114. The value 2.25 is exact in binary and therefore a true tie. For
    // nan and the infinities the decimals have no effect.
    const NumberCase cases[] = {
        {114.0, 6, "114.000000", "114"},
        {-0.5, 6, "-0.500000", "-0.5"},
        {2.25, 1, "2.2", "2.2"},  // ties round to even, as printf does
        {1234567.125, 3, "1234567.125", "1234567.125"},
        {-0.0, 2, "0.00", "0"},
        {-0.0004, 3, "0.000", "0"},  // rounds to zero: no sign
        {0.1, 0, "0", "0"},
        {1e-7, 7, "0.0000001", "0.0000001"},
        {nan, 3, "nan", "nan"},
        {inf, 3, "inf", "inf"},
        {-inf, 3, "-inf", "-inf"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(c.fixed, Fixed(c.value, c.decimals)) << c.value;
        EXPECT_EQ(c.trimmed, Trimmed(c.value, c.decimals)) << c.value;
    }
}

TEST(TextFormat, writes_the_quick_path_digit_for_digit_as_the_exact_one) {
    // The exact decimal rounding of the value, as printf's; the signs of zero aside.
    auto exact = [](double value, int decimals) {
        // Large enough for any double: at most 309 digits before the point, plus the sign, the
        // point and 9 decimals, make 320 characters.
        char text[400];
        const auto end =
            std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
        std::string written(text, end);
        // A text made of nothing but minus, zeros and a point is a zero and loses its sign:
        // "-0.00" becomes "0.00", while "-0.01" stays as it is.
        if (written[0] == '-' && written.find_first_not_of("-0.") == std::string::npos)
            written.erase(0, 1);
        return written;
    };
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> spread(-1, 1);
    // From values that vanish at most of the precisions up to 1e15, which with 9 decimals needs 24
    // digits, more than a 64-bit integer can hold.
    const double scales[] = {1e-9, 1e-4, 0.5, 1, 90, 180, 1e4, 1e6, 1e9, 1e12, 1e15};
    for (int decimals = 0; decimals <= 9; ++decimals)
        for (double scale : scales)
            for (int i = 0; i < 2000; ++i) {
                const double value = spread(random) * scale;
                // An assertion rather than an expectation: the first mismatch ends the test
                // instead of flooding the log with up to 220000 of them.
                ASSERT_EQ(exact(value, decimals), Fixed(value, decimals))
                    << value << " to " << decimals;
            }
    // Ties and near-ties of the decimal rounding go the exact way.
    for (double tie : {0.125, 2.5, 0.0005, 114.00000005, -1.25, 1e11 + 0.5})
        for (int decimals = 0; decimals <= 9; ++decimals)
            EXPECT_EQ(exact(tie, decimals), Fixed(tie, decimals)) << tie << " to " << decimals;
}

// The recalled texts must be the texts: a value met again with other decimals, the two
// zeros, texts too long to keep, and values that push each other out of the table.
TEST(TextFormat, recalls_only_texts_made_of_the_same_value_and_decimals) {
    auto recalled = [](double value, int decimals, bool trim) {
        char text[kFixedRoom];
        char* end = trim ? FormatTrimmedRecalled(text, value, decimals)
                         : FormatFixedRecalled(text, value, decimals);
        // The text ends where the returned pointer says; nothing here relies on a terminating
        // zero.
        return std::string(text, end);
    };
    // Neighbours differ in one thing at a time. 1e30 has 31 digits before the point. -1e-9 is
    // "-0.000000001" with 9 decimals but "0.000" with 3, so a text kept for the wrong decimals
    // would also carry a wrong sign.
    std::vector<std::pair<double, int>> sequence = {
        {60.0, 3},
        {60.0, 7},
        {60.0, 3},
        {-0.0, 2},
        {0.0, 2},
        {-0.0, 2},
        {1e30, 7},
        {1e30, 7},
        {1e30, 2},
        {-1e-9, 9},
        {-1e-9, 3},
        {2.5, 0},
        {2.5, 1},
        {2.5, 0},
        {std::numeric_limits<double>::quiet_NaN(), 3},
        {-std::numeric_limits<double>::infinity(), 2},
    };
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-180, 180);
    for (int i = 0; i < 5000; ++i) {
        const double value = spread(random);
        sequence.push_back({value, 7});
        sequence.push_back({value, 2});
        // Brings back an earlier value, often with other decimals and after many others came
        // between. The pair is complete before push_back runs, so the vector may grow without harm
        // to the element being read.
        sequence.push_back(
            {sequence[random() % sequence.size()].first, static_cast<int>(random() % 10)});
    }
    // The second pass meets all 15016 entries again, with the table as the first pass left it.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [value, decimals] : sequence) {
            // Both forms of a pair are asked for in turn, so a text kept for one must not be
            // handed out for the other: 60 to 3 decimals is "60.000" here and "60" below.
            ASSERT_EQ(Fixed(value, decimals), recalled(value, decimals, false))
                << value << " to " << decimals;
            ASSERT_EQ(Trimmed(value, decimals), recalled(value, decimals, true))
                << value << " to " << decimals;
        }
}

// A locale as the route file operations may leave it: comma decimals, digit grouping.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // One byte of value 3, which means groups of three digits. A stream that used this locale
    // would write 1234.5 as "1.234,5".
    std::string do_grouping() const override { return "\3"; }
};

TEST(TextFormat, ignores_the_global_locale) {
    // The locale object takes over the facet and deletes it with its last copy, so the `new` needs
    // no delete here.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    // Formatted while the comma locale is in force but compared after the old one is back, so a
    // failed comparison cannot leave the changed locale to later tests.
    const std::string text = Fixed(1234.5, 1);
    std::locale::global(previous);
    EXPECT_EQ("1234.5", text);
}

TEST(TextFormat, escapes_markup_and_json_strings) {
    // The ampersands of the entities themselves must not be escaped again: < becomes &lt; and not
    // &amp;lt;.
    EXPECT_EQ("R&amp;D &lt;a&gt; &quot;b&quot; &apos;c&apos;", XmlEscaped("R&D <a> \"b\" 'c'"));
    EXPECT_EQ("plain", XmlEscaped("plain"));
    EXPECT_EQ(R"("a\"b\\c\u000a\u0001")", JsonQuoted("a\"b\\c\n\x01"));
    // The t after \xA9 is no hex digit, so the escape ends there and the t is a letter of the
    // text.
    EXPECT_EQ("\"\xC3\xA9t\xC3\xA9\"", JsonQuoted("\xC3\xA9t\xC3\xA9"));  // UTF-8 kept
    // Bytes that are no UTF-8 (a Latin-1 file name) would make the document no JSON.
    EXPECT_EQ("\"caf\xEF\xBF\xBD.xml\"", JsonQuoted("caf\xE9.xml"));
}

TEST(TextFormat, counts_with_the_noun_in_the_right_number) {
    EXPECT_EQ("0 legs", Counted(0, "leg"));
    EXPECT_EQ("1 leg", Counted(1, "leg"));
    EXPECT_EQ("4213 frames", Counted(4213, "frame"));
}

struct PathCase {
    const char* path;
    const char* stem;
    const char* extension;
    std::optional<TrackFormat> format;
};

TEST(TextFormat, takes_names_and_formats_from_paths) {
    // A dot in a folder's name or at the start of a file name begins no extension, and just the
    // last extension comes off, so track.csv.txt has the stem track.csv. The extension is lowered
    // for comparison, while the stem keeps its capitals.
    const PathCase cases[] = {
        {"examples/tour.xml", "tour", ".xml", std::nullopt},
        {"out/tour.csv", "tour", ".csv", TrackFormat::Csv},
        {"TOUR.KML", "TOUR", ".kml", TrackFormat::Kml},
        {"a.b/track.GeoJSON", "track", ".geojson", TrackFormat::GeoJson},
        {"/tmp/x/picture.svg", "picture", ".svg", TrackFormat::Svg},
        {"dir.d/noext", "noext", "", std::nullopt},
        {".hidden", ".hidden", "", std::nullopt},
        {"track.csv.txt", "track.csv", ".txt", std::nullopt},
        {"track.json", "track", ".json", std::nullopt},
        {"", "", "", std::nullopt},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(c.stem, FileStem(c.path)) << c.path;
        EXPECT_EQ(c.extension, LowerExtension(c.path)) << c.path;
        EXPECT_EQ(c.format, TrackFormatOf(c.path)) << c.path;
    }
}

// `wanted` is a target and not a promise: 5 asked for between 0 and 10 gives 6 ticks. `decimals`
// is what the step needs to be written, 2 for a step of 0.01.
struct TickCase {
    double low;
    double high;
    int wanted;
    std::vector<double> ticks;
    int decimals;
};

TEST(PlotAxis, puts_ticks_at_round_values_inside_the_range) {
    // The span divided by `wanted` is taken to a round step close to it. From 114.013 to 114.071
    // that is 0.058 / 5 = 0.0116, so the step is 0.01, and the first tick is 114.02 because 114.01
    // lies below the range.
    const TickCase cases[] = {
        {0, 10, 5, {0, 2, 4, 6, 8, 10}, 0},
        {0, 66.2, 8, {0, 10, 20, 30, 40, 50, 60}, 0},
        {114.013, 114.071, 5, {114.02, 114.03, 114.04, 114.05, 114.06, 114.07}, 2},
        {-0.35, 0.35, 3, {-0.2, 0, 0.2}, 1},
        {950, 1550, 5, {1000, 1100, 1200, 1300, 1400, 1500}, 0},
        {1, 1, 5, {}, 0},  // empty span
        {2, 1, 5, {}, 0},  // reversed
    };
    for (const TickCase& c : cases) {
        const AxisTicks ticks = NiceTicks(c.low, c.high, c.wanted);
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(c.ticks.size(), ticks.values.size()) << c.low << ".." << c.high;
        for (size_t i = 0; i < c.ticks.size(); ++i)
            EXPECT_NEAR(c.ticks[i], ticks.values[i], 1e-9) << c.low << ".." << c.high;
        EXPECT_EQ(c.decimals, ticks.decimals) << c.low << ".." << c.high;
    }
    EXPECT_TRUE(NiceTicks(0, std::numeric_limits<double>::infinity(), 5).values.empty());
}

struct DistanceCase {
    double longitude1, latitude1, longitude2, latitude2;
    double metres;
};

TEST(GlobeDistance, measures_great_circles_on_the_sphere) {
    const double degree = kGlobeRadius * std::numbers::pi / 180;  // 111319.49 m
    // Across the antimeridian the plain difference of the longitudes is 359 degrees, yet the
    // distance has to be that of one degree.
    const DistanceCase cases[] = {
        {114, 30, 114, 30, 0},
        {114, 30, 114, 31, degree},
        {0, 0, 1, 0, degree},
        {0, 60, 1, 60, 55659.22},                         // shorter than the parallel's 55659.75 m
        {179.5, 0, -179.5, 0, degree},                    // across the antimeridian
        {0, 0, 180, 0, kGlobeRadius * std::numbers::pi},  // antipodes
        {10, 90, -100, 90, 0},                            // one pole, any longitude
    };
    for (const DistanceCase& c : cases) {
        EXPECT_NEAR(c.metres, SurfaceDistance(c.longitude1, c.latitude1, c.longitude2, c.latitude2),
                    0.01)
            << c.longitude1 << "," << c.latitude1 << " to " << c.longitude2 << "," << c.latitude2;
    }
    // A climb from 0 to 1000 m over one degree of latitude: the arc is taken at the mean altitude
    // of 500 m and joined with the climb as the sides of a right triangle.
    EXPECT_NEAR(std::hypot(degree * (kGlobeRadius + 500) / kGlobeRadius, 1000),
                FlownDistance(0, 0, 0, 0, 1, 1000), 1e-6);
}

// From hops between frames to half the globe, at the equator, mid-latitudes, near the
// pole and across the antimeridian, in every direction: the haversine lies within its
// bounds (to rounding), and they are as close as they say.
TEST(GlobeDistance, bounds_the_haversine_from_the_half_angles) {
    const double origins[][2] = {{0, 0}, {114.3, 30.55}, {-60, -75}, {179.99, 10}, {30, 89.97}};
    // A relative slack of about 45 times the spacing of doubles near 1, since the bounds and the
    // exact value are each rounded on their own.
    constexpr double kRounding = 1e-14;
    int compared = 0;
    for (const auto& origin : origins)
        for (double metres = 0.5; metres < 2e7; metres *= 2.7)
            for (double course = 0; course < 360; course += 37.5) {
                // The end point is the one thing taken from Destination. The haversine is computed
                // anew from both points, so an error in the distance travelled could not pass for
                // a wrong bound.
                const GlobePoint to = Destination(origin[0], origin[1], course, metres);
                const GlobeFix a = FixOf(origin[0], origin[1]);
                const GlobeFix b = FixOf(to.longitude, to.latitude);
                const double exact = SurfaceHaversine(a, b);
                const HaversineBounds bounds = BoundsOfHaversine(a, b);
                // Adds the hop to the message of whichever check fails in this round of the loop.
                SCOPED_TRACE(std::to_string(metres) + " m from " + std::to_string(origin[0]) + "," +
                             std::to_string(origin[1]) + " at " + std::to_string(course));
                EXPECT_LE(bounds.lower, exact * (1 + kRounding));
                EXPECT_LE(exact, bounds.upper * (1 + kRounding));
                // Nearby points at mid-latitudes, without the antimeridian between them,
                // are bounded tightly.
                if (metres < 500 && std::abs(origin[1]) < 45 &&
                    std::abs(to.longitude - origin[0]) < 1) {
                    EXPECT_LE(bounds.upper - bounds.lower, 1e-9 * exact);
                }
                ++compared;
            }
    const GlobeFix same = FixOf(12, 34);
    // For equal points the upper bound must be exactly 0, not merely small.
    EXPECT_EQ(0, BoundsOfHaversine(same, same).upper);
    // Guards against loops that hardly run: 5 origins, 18 distances and 10 courses make 900 hops.
    EXPECT_GT(compared, 500);
}

// The hop's length is the hypot of the arc raised to the mean altitude and the climb, to
// the last bit, with and without a climb.
TEST(GlobeDistance, flies_the_hypot_of_the_raised_arc_and_the_climb_exactly) {
    struct Hop {
        double longitude1, latitude1, altitude1, longitude2, latitude2, altitude2;
    };
    const Hop hops[] = {
        {114.3, 30.55, 1000, 114.30004, 30.55001, 1000},  // level
        {114.3, 30.55, 1000, 114.30004, 30.55001, 1000.04},
        {114.3, 30.55, 1000, 114.3, 30.55, 1250},  // straight up
        {179.99999, 0, 0, -179.99999, 0, -0.0},    // across the antimeridian, level
        {0, 0, 5000, 60, 10, 8000},
    };
    for (const Hop& h : hops) {
        // The comparison below allows no tolerance, so this has to keep its order of operations:
        // another order may round the last bit differently.
        const double arc = SurfaceDistance(h.longitude1, h.latitude1, h.longitude2, h.latitude2) *
                           (kGlobeRadius + (h.altitude1 + h.altitude2) / 2) / kGlobeRadius;
        EXPECT_EQ(std::hypot(arc, h.altitude2 - h.altitude1),
                  FlownDistance(h.longitude1, h.latitude1, h.altitude1, h.longitude2, h.latitude2,
                                h.altitude2))
            << h.longitude1 << "," << h.latitude1 << " to " << h.longitude2 << "," << h.latitude2;
    }
}

TEST(FlightStatistics, turns_the_short_way_round_from_any_headings) {
    struct Turn {
        double from, to, change;
    };
    // The change lies above -180 and at most at 180, so a half turn is +180 from either side, and
    // 0 to -540 is 180 as well. Whole turns drop out: 0 to 600 is 600 - 720 = -120. All these
    // numbers are exact in binary, which lets the loop compare without a tolerance.
    const Turn turns[] = {
        {10, 350, -20}, {350, 10, 20},      {0, 180, 180},     {180, 0, 180},
        {90, 90, 0},    {0, 720.5, 0.5},    {0, 600, -120},    {-400, 10, 50},
        {0, -540, 180}, {0, 359.75, -0.25}, {-359.5, 0, -0.5},
    };
    for (const Turn& t : turns)
        EXPECT_EQ(t.change, HeadingChange(t.from, t.to)) << t.from << " to " << t.to;
    // An endless or undefined heading points nowhere, so the change must be nan. It is tested with
    // isnan because nan is not equal even to itself.
    EXPECT_TRUE(std::isnan(HeadingChange(0, std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(HeadingChange(std::nan(""), 10)));
}

}  // namespace
