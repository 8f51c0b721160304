// The command line: what each accepted form sets, and one clear reason for each refusal.
#include "tools/command/CommandLine.h"
#include "tools/command/NearestWord.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

// Checks how an argument list becomes one of several results held in a variant: the options of a
// command, a text to print or a usage error. Parse puts a program name in front, as argv has it,
// and hands the list to ParseCommandLine; the tests then ask the variant through std::get_if for
// the kind they expect, and a null pointer means that another kind came back. Accepted and refused
// command lines stand in tables, so a new case is a new row. The last test leaves the parser aside
// and asks NearestWord directly.
ParsedCommand Parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "duvovo");
    return ParseCommandLine(arguments);
}

// A row judges the parsed options with a predicate, so it can test just the fields it is about.
// The price is that a failure names the row through `what`, not the field that differed.
struct FlyCase {
    std::vector<std::string> arguments;
    std::function<bool(const FlyOptions&)> holds;
    const char* what;
};

TEST(CommandLine, reads_the_fly_options) {
    const FlyCase cases[] = {
        {{"fly", "r.xml"},
         [](const FlyOptions& o) {
             // Without --fps the rate is 60; the negated fields must read as not given.
             return o.routePath == "r.xml" && o.frameRate == 60 && !o.realtime &&
                    !o.animationFrames && !o.UsesOwnValues() && !o.loop && !o.frames &&
                    o.tracks.empty() && !o.picture;
         },
         "defaults"},
        {{"fly", "r.xml", "--fps", "25", "--realtime", "--animation-frames", "30"},
         [](const FlyOptions& o) {
             // --realtime takes no value: the word after it is read as an option of its own.
             return o.frameRate == 25 && o.realtime && o.animationFrames == 30;
         },
         "viewer settings"},
        {{"fly", "--altitude", "1500.5", "r.xml", "--tilt", "10", "--speed", "0.4", "--heading",
          "-90"},
         [](const FlyOptions& o) {
             // The -90 after --heading is taken as its value although it begins with a dash, and
             // the route is found with options on both sides of it.
             return o.routePath == "r.xml" && o.altitude == 1500.5 && o.tilt == 10 &&
                    o.speed == 0.4 && o.heading == -90 && o.UsesOwnValues();
         },
         "own values, route among the options"},
        {{"fly", "r.xml", "--speed", "0.3"},
         [](const FlyOptions& o) { return o.UsesOwnValues() && !o.altitude && o.speed == 0.3; },
         "one own value"},
        {{"fly", "r.xml", "--loop", "3", "--frames", "500"},
         [](const FlyOptions& o) { return o.loop == 3 && o.frames == 500; },
         "rounds and frames"},
        {{"fly", "r.xml", "--track", "a.csv", "--track=b.KML", "--track", "c.geojson", "--picture",
          "p.svg"},
         [](const FlyOptions& o) {
             // --track may be repeated and may carry its value after an equals sign. The paths
             // keep the order given, and b.KML keeps its capitals.
             return o.tracks == std::vector<std::string>{"a.csv", "b.KML", "c.geojson"} &&
                    o.picture == "p.svg";
         },
         "outputs"},
    };
    for (const FlyCase& c : cases) {
        const ParsedCommand parsed = Parse(c.arguments);
        const auto* options = std::get_if<FlyOptions>(&parsed);
        // Stops the test before the null pointer would be dereferenced below. The alternative is
        // checked before std::get because std::get throws when the variant holds something else.
        ASSERT_NE(nullptr, options)
            << c.what << ": "
            << (std::holds_alternative<UsageError>(parsed) ? std::get<UsageError>(parsed).message
                                                           : "another command");
        EXPECT_TRUE(c.holds(*options)) << c.what;
    }
}

TEST(CommandLine, reads_route_show) {
    const ParsedCommand parsed = Parse({"route", "show", "examples/tour.xml"});
    const auto* options = std::get_if<RouteShowOptions>(&parsed);
    ASSERT_NE(nullptr, options);
    EXPECT_EQ("examples/tour.xml", options->routePath);
}

TEST(CommandLine, answers_help_with_the_usage_of_the_command) {
    const ParsedCommand help = Parse({"--help"});
    const auto* top = std::get_if<HelpRequest>(&help);
    ASSERT_NE(nullptr, top);
    EXPECT_NE(std::string::npos, top->text.find("fly"));
    EXPECT_NE(std::string::npos, top->text.find("route"));
    const ParsedCommand fly = Parse({"fly", "--help"});
    const auto* flyHelp = std::get_if<HelpRequest>(&fly);
    ASSERT_NE(nullptr, flyHelp);
    EXPECT_NE(std::string::npos, flyHelp->text.find("--animation-frames"));
    // One own value brings in all four.
    EXPECT_NE(std::string::npos, flyHelp->text.find("all four of its own values")) << flyHelp->text;
    // --track names every format it takes, in both commands that write tracks.
    const ParsedCommand play = Parse({"play", "--help"});
    const auto* playHelp = std::get_if<HelpRequest>(&play);
    ASSERT_NE(nullptr, playHelp);
    for (const HelpRequest* commandHelp : {flyHelp, playHelp}) {
        const std::string& text = commandHelp->text;
        const size_t track = text.find("--track");
        // Must hold before the cut below, since substr throws when it is told to start at npos.
        ASSERT_NE(std::string::npos, track) << text;
        // Cuts out the rest of the --track line, so a format named elsewhere in the help does not
        // count. If no newline follows, npos minus the start is still longer than what is left,
        // and substr takes the text to its end.
        const std::string line = text.substr(track, text.find('\n', track) - track);
        for (const char* name :
             {"FILE.csv", "FILE.kml", "FILE.tour.kml", "FILE.geojson", "FILE.czml"})
            EXPECT_NE(std::string::npos, line.find(name)) << name << " in " << line;
    }

    // The global examples are the top level's alone; the registry commands are listed there.
    const ParsedCommand planShow = Parse({"plan", "show", "--help"});
    const auto* planShowHelp = std::get_if<HelpRequest>(&planShow);
    ASSERT_NE(nullptr, planShowHelp);
    EXPECT_NE(std::string::npos, planShowHelp->text.find("PLAN.xml")) << planShowHelp->text;
    // Equality with npos means the word is absent, the reverse of the checks that look for a word.
    EXPECT_EQ(std::string::npos, planShowHelp->text.find("Examples")) << planShowHelp->text;
    EXPECT_EQ(std::string::npos, planShowHelp->text.find("regsvr")) << planShowHelp->text;
    // Starts at the list of subcommands, so a mention further up cannot satisfy the check. If the
    // heading were missing, substr would throw and the test would fail.
    const std::string subcommands = top->text.substr(top->text.find("Subcommands:"));
    // The newline, the two spaces before and the space after make the name match as a whole word
    // at the start of a list line.
    for (const char* name : {"\n  regsvr ", "\n  registry "})
        EXPECT_NE(std::string::npos, subcommands.find(name)) << name << " in\n" << top->text;

    const ParsedCommand version = Parse({"--version"});
    // The version comes back as the same alternative as help: a text to print.
    const auto* versionText = std::get_if<HelpRequest>(&version);
    ASSERT_NE(nullptr, versionText);
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // a prefix; what follows "1." is left open.
    EXPECT_EQ(0u, versionText->text.rfind("duvovo 1.", 0)) << versionText->text;
}

// A reason that is just a word of the command line checks that the message names the culprit; a
// longer one also pins the wording.
struct RefusalCase {
    std::vector<std::string> arguments;
    const char* reason;  // part of the message
};

TEST(CommandLine, refuses_what_it_cannot_run_with_one_line) {
    // The first row leaves nothing but the program name. 5000000000 is a well-formed whole number
    // but lies above 2147483647, the largest 32-bit int. In the play row the unexpected --frames
    // is listed with its value, yet the suggestion belongs to --evnts, which comes after it.
    const RefusalCase cases[] = {
        {{}, "a command is required"},
        {{"jump"}, "jump"},
        {{"fly"}, "ROUTE.xml"},
        {{"fly", "r.xml", "--wings"}, "--wings"},
        {{"fly", "r.xml", "extra.xml"}, "extra.xml"},
        {{"fly", "r.xml", "--fps", "0"}, "0 is not a positive number"},
        {{"fly", "r.xml", "--fps", "fast"}, "fast"},
        {{"fly", "r.xml", "--fps"}, "--fps"},
        {{"fly", "r.xml", "--altitude", "nan"}, "nan is not a number"},
        {{"fly", "r.xml", "--tilt", "inf"}, "inf is not a number"},
        // What no camera can take.
        {{"fly", "r.xml", "--tilt", "200"}, "200 is not a tilt from 0 to 90 degrees"},
        {{"fly", "r.xml", "--tilt", "-1"}, "-1 is not a tilt from 0 to 90 degrees"},
        {{"fly", "r.xml", "--altitude", "-100"}, "-100 is not an altitude of 0 metres or more"},
        {{"fly", "r.xml", "--animation-frames", "0"}, "--animation-frames"},
        {{"fly", "r.xml", "--animation-frames", "2.5"}, "2.5"},
        {{"fly", "r.xml", "--loop", "0"}, "--loop"},
        {{"fly", "r.xml", "--frames", "-3"}, "--frames"},
        {{"fly", "r.xml", "--frames", "5000000000"}, "--frames"},
        {{"fly", "r.xml", "--track", "t.txt"}, ".csv, .kml, .tour.kml, .geojson or .czml"},
        {{"fly", "r.xml", "--track", "t.svg"}, ".csv, .kml, .tour.kml, .geojson or .czml"},
        {{"fly", "r.xml", "--video", "v.avi"}, "Video v.avi must end in .mp4"},
        {{"fly", "r.xml", "--picture", "p.png"}, ".svg"},
        {{"route"}, "route needs a command"},
        {{"route", "show"}, "ROUTE.xml"},
        {{"route", "list", "r.xml"}, "list"},
        // The words in the order given, and the option a misspelt one most likely meant.
        {{"fly", "r.xml", "--trak", "keep.csv"},
         "not expected: --trak keep.csv; did you mean --track?"},
        {{"play", "p.xml", "--frames", "3", "--evnts=e.csv"},
         "not expected: --frames 3 --evnts=e.csv; did you mean --events?"},
        {{"fly", "r.xml", "one.xml", "two.xml"}, "not expected: one.xml two.xml"},
    };
    for (const RefusalCase& c : cases) {
        // Joins the words again for the failure messages, as the rows have no names.
        std::ostringstream command;
        for (const auto& a : c.arguments) command << a << ' ';
        const ParsedCommand parsed = Parse(c.arguments);
        const auto* error = std::get_if<UsageError>(&parsed);
        ASSERT_NE(nullptr, error) << command.str();
        EXPECT_NE(std::string::npos, error->message.find(c.reason))
            << command.str() << "-> " << error->message;
        // A refusal has to fit on one line, so a newline anywhere in the message fails the row.
        EXPECT_EQ(std::string::npos, error->message.find('\n')) << command.str();
    }
}

TEST(CommandLine, suggests_only_a_near_option) {
    const std::vector<std::string> options = {"--track", "--tilt", "--picture", "--frames"};
    // The optional lets a row state that no suggestion is expected, which an empty word would not
    // say as clearly.
    const struct {
        const char* word;
        std::optional<std::string> nearest;
    } cases[] = {
        {"--trak", "--track"},   // a letter left out
        {"--tarck", "--track"},  // two letters swapped
        {"--pictures", "--picture"}, {"--til", "--tilt"},
        {"--wings", std::nullopt},  // near nothing
        {"-t", std::nullopt},       // too short to tell
    };
    // Comparing the optionals covers both outcomes at once: the right word, or none at all.
    for (const auto& c : cases) EXPECT_EQ(c.nearest, NearestWord(c.word, options)) << c.word;
}

}  // namespace
