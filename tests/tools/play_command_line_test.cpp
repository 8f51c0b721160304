// The command line of plans: what `play` and `plan show` set, and their refusals.
#include "tools/command/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Runs the command-line parser in process and looks at which alternative of the returned variant
// it chose: the options of a command, or a UsageError. Parse puts the program's name in front, as
// in a real argument list, so the tests list just what follows it. Refusal reduces the outcome to
// a message for the table of bad command lines.
ParsedCommand Parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "duvovo");
    return ParseCommandLine(arguments);
}

// An accepted command line yields a marker text, so a case that should fail shows up as a mismatch
// and no null pointer is followed.
std::string Refusal(const std::vector<std::string>& arguments) {
    const ParsedCommand parsed = Parse(arguments);
    const auto* error = std::get_if<UsageError>(&parsed);
    return error != nullptr ? error->message : "(accepted)";
}

TEST(PlanCommandLine, reads_play_and_plan_show) {
    const ParsedCommand bare = Parse({"play", "p.xml"});
    // get_if points into the parsed command, which therefore has to be a named variable that
    // outlives the pointer.
    const auto* defaults = std::get_if<PlayOptions>(&bare);
    ASSERT_NE(nullptr, defaults);
    EXPECT_EQ("p.xml", defaults->planPath);
    EXPECT_FALSE(defaults->realtime || defaults->ticks || defaults->picture || defaults->events);
    EXPECT_TRUE(defaults->tracks.empty());

    // Options may stand on either side of the plan's path, and repeated --track options add up in
    // order. The ending in e.CSV is accepted whatever its case, and the name is kept as typed.
    const ParsedCommand full =
        Parse({"play", "--realtime", "p.xml", "--ticks", "30", "--track", "a.csv", "--track",
               "b.kml", "--picture", "p.svg", "--events", "e.CSV"});
    const auto* options = std::get_if<PlayOptions>(&full);
    ASSERT_NE(nullptr, options);
    EXPECT_TRUE(options->realtime);
    EXPECT_EQ(30, options->ticks);
    EXPECT_EQ((std::vector<std::string>{"a.csv", "b.kml"}), options->tracks);
    EXPECT_EQ("p.svg", options->picture);
    EXPECT_EQ("e.CSV", options->events);

    const ParsedCommand show = Parse({"plan", "show", "examples/plan.xml"});
    const auto* showOptions = std::get_if<PlanShowOptions>(&show);
    ASSERT_NE(nullptr, showOptions);
    EXPECT_EQ("examples/plan.xml", showOptions->planPath);
}

TEST(PlanCommandLine, refuses_what_it_cannot_run_with_one_line) {
    // Each reason is a part of the message, often the option or value at fault.
    const struct {
        std::vector<std::string> arguments;
        const char* reason;
    } cases[] = {
        {{"play"}, "PLAN.xml"},
        {{"play", "p.xml", "--ticks", "0"}, "--ticks"},
        {{"play", "p.xml", "--ticks", "1.5"}, "1.5"},
        {{"play", "p.xml", "--events", "e.txt"}, "must end in .csv"},
        {{"play", "p.xml", "--track", "t.svg"}, ".csv, .kml, .tour.kml, .geojson or .czml"},
        {{"play", "p.xml", "--fps", "30"}, "--fps"},
        {{"plan"}, "plan needs a command"},
        {{"plan", "list", "p.xml"}, "unknown command plan list"},
        {{"plan", "show"}, "PLAN.xml"},
        {{"replay", "p.xml"},
         "unknown command replay (commands: fly, route show, play, plan show, view, regsvr, "
         "registry)"},
    };
    for (const auto& c : cases) {
        const std::string message = Refusal(c.arguments);
        EXPECT_NE(std::string::npos, message.find(c.reason)) << c.arguments[0] << " -> " << message;
        EXPECT_EQ(std::string::npos, message.find('\n')) << message;
    }
}

}  // namespace
