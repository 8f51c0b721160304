/*
 * Builds the command line's parser with CLI11 and reduces the arguments to one result: the options
 * of the command given, a help text or a usage error. Each command's options are bound to a local
 * struct that the parse fills in, and the command that was parsed decides which struct is
 * returned. Unknown commands are looked for before the parse and leftover words after it, because
 * the parser itself is told to let extra words through. The validators check single values during
 * the parse.
 */
#include "tools/command/CommandLine.h"

#include "tools/command/NearestWord.h"
#include "tools/output/TextFormat.h"
#include "tools/output/TrackFormat.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <limits>

namespace {

// A check of a number's text, with the reason for a refusal in the user's words. The
// text must be a whole number when `whole` is set; "nan" and "inf" are never accepted.
CLI::Validator NumberCheck(bool whole, double lowest, double highest, std::string requirement) {
    // The limits and the wording are captured by copy, since the validator is used long after this
    // call returns. CLI11 takes an empty answer as acceptance and any other text as the reason for
    // refusal.
    return CLI::Validator(
        [=](const std::string& text) -> std::string {
            try {
                size_t used = 0;
                // stod stops at the first character it cannot use and reports how far it came:
                // "12abc" gives 12 with used = 2, which the length test refuses. It also reads
                // "nan" and "inf", hence the test for a finite value.
                const double value = std::stod(text, &used);
                if (used != text.size() || !std::isfinite(value)) return text + " is not a number";
                // Wholeness is judged by the spelling, not the value, so "5.0" and "1e3" are
                // refused where a whole number is wanted.
                const bool isWhole = text.find_first_of(".eE") == std::string::npos;
                if ((isWhole || !whole) && value >= lowest && value <= highest) return "";
            } catch (const std::exception&) {
                // stod throws both for text without a number and for one beyond a double's range,
                // such as "1e999".
                return text + " is not a number";
            }
            return text + " is not " + requirement;
        },
        "");
}

// This lies inside the range of a double, so a finite "1e301" still fails the range test.
constexpr double kHuge = 1e300;
const CLI::Validator kFinite = NumberCheck(false, -kHuge, kHuge, "a number");
// For a floating type, min() is the smallest positive normal value and not the most negative one,
// so 0 and everything below it are refused.
const CLI::Validator kPositive =
    NumberCheck(false, std::numeric_limits<double>::min(), kHuge, "a positive number");

const CLI::Validator kTrackFile(
    [](const std::string& path) -> std::string {
        // Svg is a known format as well, but it belongs to --picture, so it is refused here.
        const auto format = TrackFormatOf(path);
        if (format && *format != TrackFormat::Svg) return "";
        return "Track " + path + " must end in .csv, .kml, .tour.kml, .geojson or .czml";
    },
    "");

const CLI::Validator kEventsFile(
    [](const std::string& path) -> std::string {
        // An empty optional never equals a value, so a path without a known format is refused by
        // the same comparison.
        if (TrackFormatOf(path) == TrackFormat::Csv) return "";
        return "Events " + path + " must end in .csv";
    },
    "");

const CLI::Validator kSummaryFile(
    [](const std::string& path) -> std::string {
        // LowerExtension ignores case, so "OUT.JSON" passes.
        if (LowerExtension(path) == ".json") return "";
        return "Summary " + path + " must end in .json";
    },
    "");

const CLI::Validator kPictureFile(
    [](const std::string& path) -> std::string {
        if (TrackFormatOf(path) == TrackFormat::Svg) return "";
        return "Picture " + path + " must end in .svg";
    },
    "");

const CLI::Validator kVideoFile(
    [](const std::string& path) -> std::string {
        if (LowerExtension(path) == ".mp4") return "";
        return "Video " + path + " must end in .mp4";
    },
    "");

// --html and --video, which fly and play both take.
void AddGlobeOptions(CLI::App& command, std::optional<std::string>& folder,
                     std::optional<std::string>& video) {
    // The folder's text is taken without a check at this stage, while the video's name must pass
    // kVideoFile.
    command
        .add_option("--html", folder,
                    "Write a page that plays the flight on a 3-D globe into FOLDER "
                    "(a new or empty folder, or one duvovo wrote; see duvovo view)")
        ->type_name("FOLDER");
    command
        .add_option("--video", video,
                    "Record the flight through the camera from its globe page, 25 frames a "
                    "second, as FILE.mp4 (Chromium, Node.js and ffmpeg)")
        ->type_name("FILE")
        ->check(kVideoFile);
}

constexpr const char* kTrackHelp =
    "Write the camera's track to FILE.csv, FILE.kml, FILE.tour.kml (a KML tour), FILE.geojson "
    "or FILE.czml (any number of times)";

constexpr const char* kStrictHelp =
    "Refuse a route file with unknown elements or attributes, or attributes taken as 0, "
    "instead of warning of them";

// The parser keeps references to the fields of `o` and writes to them during the parse, so `o`
// must stay in place until the parse is over.
void AddFlyOptions(CLI::App& fly, FlyOptions& o) {
    // A name without leading dashes makes a positional argument. The empty type name keeps the
    // help from printing a type after it.
    fly.add_option("ROUTE.xml", o.routePath, "Route file to fly")->required()->type_name("");
    fly.add_option("--fps", o.frameRate, "Frames per second of the simulated viewer (default 60)")
        ->type_name("RATE")
        ->check(kPositive);
    fly.add_flag("--realtime", o.realtime, "Run the frames at the pace of the wall clock");
    fly.add_option("--animation-frames", o.animationFrames,
                   "Frames the camera takes to reach a FlyTo view (default 1)")
        ->type_name("N")
        ->check(NumberCheck(true, 1, 100000, "a whole number from 1 to 100000"));
    // What a camera can take: above the ground, from looking straight down to the horizon.
    fly.add_option("--altitude", o.altitude, "Own value: altitude in metres, 0 or more")
        ->type_name("METRES")
        ->check(NumberCheck(false, 0, kHuge, "an altitude of 0 metres or more"));
    fly.add_option("--tilt", o.tilt,
                   "Own value: tilt in degrees, 0 (straight down) to 90 (the horizon)")
        ->type_name("DEGREES")
        ->check(NumberCheck(false, 0, 90, "a tilt from 0 to 90 degrees"));
    // Only finiteness is checked, so zero and negative speeds pass. By the formula in the help,
    // 0.2 flies 0.2 x 20 = 4 metres a frame.
    fly.add_option("--speed", o.speed,
                   "Own value: path flight, each frame flies SPEED x 20 metres; "
                   "point flight, heading change per frame in degrees")
        ->type_name("SPEED")
        ->check(kFinite);
    fly.add_option("--heading", o.heading,
                   "Own value: path flight, degrees added to the course; "
                   "point flight, the heading to start from")
        ->type_name("DEGREES")
        ->check(kFinite);
    // The limit may be written 1e6 here, but the user has to type 1000000, since the whole number
    // check refuses an exponent.
    fly.add_option("--loop", o.loop, "Fly a path route this many rounds")
        ->type_name("ROUNDS")
        ->check(NumberCheck(true, 1, 1e6, "a whole number from 1 to 1000000"));
    fly.add_option("--frames", o.frames, "Stop after this many frames")
        ->type_name("N")
        ->check(NumberCheck(true, 1, 1e9, "a whole number from 1 to 1000000000"));
    // TakeAll keeps the values of every --track given instead of allowing just one, and the check
    // runs on each of them.
    fly.add_option("--track", o.tracks, kTrackHelp)
        ->type_name("FILE")
        ->check(kTrackFile)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    fly.add_option("--picture", o.picture, "Draw the flight as a picture, FILE.svg")
        ->type_name("FILE")
        ->check(kPictureFile);
    fly.add_option("--summary", o.summary, "Write the summary as JSON to FILE.json as well")
        ->type_name("FILE")
        ->check(kSummaryFile);
    fly.add_flag("--strict", o.strict, kStrictHelp);
    AddGlobeOptions(fly, o.html, o.video);
}

void AddPlayOptions(CLI::App& play, PlayOptions& o) {
    play.add_option("PLAN.xml", o.planPath, "Flight plan to play")->required()->type_name("");
    play.add_flag("--realtime", o.realtime, "Play the ticks at the pace of the wall clock");
    play.add_option("--ticks", o.ticks,
                    "Stop after this many ticks (a tick's worth of pause counts as one)")
        ->type_name("N")
        ->check(NumberCheck(true, 1, 1e9, "a whole number from 1 to 1000000000"));
    play.add_option("--track", o.tracks, kTrackHelp)
        ->type_name("FILE")
        ->check(kTrackFile)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    play.add_option("--picture", o.picture, "Draw the play as a picture, FILE.svg")
        ->type_name("FILE")
        ->check(kPictureFile);
    play.add_option("--events", o.events, "Write the controller's events to FILE.csv")
        ->type_name("FILE")
        ->check(kEventsFile);
    play.add_option("--summary", o.summary, "Write the summary as JSON to FILE.json as well")
        ->type_name("FILE")
        ->check(kSummaryFile);
    AddGlobeOptions(play, o.html, o.video);
}

// The bounds are tested first, so any index may be asked for. Empty arguments and those starting
// with a dash are not words.
bool IsWord(const std::vector<std::string>& arguments, size_t index) {
    return index < arguments.size() && !arguments[index].empty() && arguments[index][0] != '-';
}

constexpr const char* kCommands =
    "(commands: fly, route show, play, plan show, view, regsvr, registry)";

// Returns the message for a command that is missing or unknown, or nothing when the parse may go
// ahead. The program's name is at index 0, so the command is looked for at 1 and a group's own
// command at 2.
std::optional<std::string> UnknownCommand(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2) return std::string("a command is required ") + kCommands;
    for (const char* group : {"route", "plan"}) {
        if (arguments[1] != group) continue;
        if (arguments.size() == 2)
            return std::string(group) + " needs a command (commands: " + group + " show)";
        // An option in this place is not a word, so "route --help" goes on to the parser and gets
        // its help.
        if (IsWord(arguments, 2) && arguments[2] != "show")
            return "unknown command " + arguments[1] + " " + arguments[2] + " " + kCommands;
        return std::nullopt;
    }
    // The groups have returned by now, which leaves the plain commands. A new command must be
    // added to this test and to kCommands, or it is refused before the parser sees it.
    if (IsWord(arguments, 1) && arguments[1] != "fly" && arguments[1] != "play" &&
        arguments[1] != "view")
        return "unknown command " + arguments[1] + " " + kCommands;
    return std::nullopt;
}

// CLI11 hands out long names without their dashes. They are put back so that the names compare
// with words as the user typed them.
std::vector<std::string> LongOptions(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options())
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    return names;
}

// The words that no command took, in the order given, and the option nearest to the first
// misspelt one.
std::optional<std::string> Unexpected(const CLI::App& app, const CLI::App& command) {
    // The argument true also collects the words left over inside subcommands, which is where those
    // after "fly" end up.
    const std::vector<std::string> words = app.remaining(true);
    if (words.empty()) return std::nullopt;
    std::string message = "The following arguments were not expected:";
    for (const std::string& word : words) message += " " + word;
    for (const std::string& word : words) {
        // Plain words and a lone "-" are listed in the message but get no suggestion.
        if (word.size() < 2 || word[0] != '-') continue;
        // Only the part before "=" is compared, so "--fsp=30" is looked up as "--fsp"; without "="
        // the whole word is used. The search ends at the first word that has a near match, not at
        // the first word tried.
        if (auto nearest = NearestWord(word.substr(0, word.find('=')), LongOptions(command))) {
            message += "; did you mean " + *nearest + "?";
            break;
        }
    }
    return message;
}

const char* const kExamples =
    "\nExamples:\n"
    "  duvovo fly examples/tour.xml --track out/tour.csv --track out/tour.kml "
    "--picture out/tour.svg\n"
    "  duvovo fly examples/point.xml --frames 600 --altitude 1500\n"
    "  duvovo route show examples/slide.xml\n"
    "  duvovo play examples/plan.xml --track out/plan.csv --events out/plan.events.csv "
    "--picture out/plan.svg\n"
    "  duvovo plan show examples/plan.xml\n"
    "  duvovo fly examples/tour.xml --html out/tour-page   (then: duvovo view out/tour-page)\n"
    "  duvovo regsvr build/default/libDADuvovo.so   (then: duvovo registry)\n";

}  // namespace

ParsedCommand ParseCommandLine(const std::vector<std::string>& arguments) {
    CLI::App app(
        "Flies camera routes and plays flight plans on a simulated globe viewer and writes "
        "what the camera did.",
        "duvovo");
    // Exactly one command must be given.
    app.require_subcommand(1);
    // Words no command takes are reported after the parse, in order and with a suggestion.
    app.allow_extras();
    app.set_version_flag("--version", std::string("duvovo ") + DUVOVO_VERSION);

    // The option structs are locals of this function: they outlive the parse below, and the chosen
    // one is returned.
    FlyOptions fly;
    // A subcommand copies the allow_extras setting when it is made, so that call has to come
    // first. Otherwise a leftover word after a command would raise the parser's own error and
    // never reach Unexpected. The app owns its subcommands, and the pointers are valid as long as
    // it is.
    CLI::App* flyCommand = app.add_subcommand("fly", "Fly a route file");
    AddFlyOptions(*flyCommand, fly);
    flyCommand->footer(
        "\nOwn values: giving any of --altitude, --tilt, --speed and --heading makes the motion\n"
        "fly with all four of its own values instead of the route's; those not given keep\n"
        "the motion's defaults: altitude 2000 m, tilt 0, speed 0.2, heading 0.\n");

    RouteShowOptions show;
    CLI::App* routeCommand = app.add_subcommand("route", "Look at route files");
    // The group does nothing by itself, so the parser insists on the command below it.
    routeCommand->require_subcommand(1);
    CLI::App* showCommand = routeCommand->add_subcommand(
        "show", "Print a route file's mode, points, fly point and interval");
    showCommand->add_option("ROUTE.xml", show.routePath, "Route file to show")
        ->required()
        ->type_name("");
    showCommand->add_flag("--strict", show.strict, kStrictHelp);

    PlayOptions play;
    CLI::App* playCommand =
        app.add_subcommand("play", "Play a flight plan through the flight controller");
    AddPlayOptions(*playCommand, play);

    PlanShowOptions planShow;
    CLI::App* planCommand = app.add_subcommand("plan", "Look at flight plans");
    planCommand->require_subcommand(1);
    CLI::App* planShowCommand =
        planCommand->add_subcommand("show", "Print a plan's settings, segments and timeline");
    planShowCommand->add_option("PLAN.xml", planShow.planPath, "Flight plan to show")
        ->required()
        ->type_name("");

    ViewOptions view;
    CLI::App* viewCommand =
        app.add_subcommand("view", "Serve a globe page folder on 127.0.0.1 until Ctrl-C");
    viewCommand->add_option("FOLDER", view.folder, "A globe page folder that fly or play wrote")
        ->required()
        ->type_name("");
    // The range starts at 1, so a free port is asked for by leaving the option out and not by
    // giving 0.
    viewCommand->add_option("--port", view.port, "Port to serve on (default: a free one)")
        ->type_name("PORT")
        ->check(NumberCheck(true, 1, 65535, "a port from 1 to 65535"));

    // Run before this parser reads the line (RunRegistryCommand), and listed here for the help.
    app.add_subcommand("regsvr",
                       "Register a module's classes: regsvr [-u] MODULE (-u: unregister)");
    app.add_subcommand("registry", "List the registered classes");
    // Set last, since a subcommand takes its parent's footer when it is made.
    app.footer(kExamples);

    // A misspelt command would otherwise be reported as a missing one.
    if (auto unknown = UnknownCommand(arguments)) return UsageError{*unknown};

    // CLI11 takes the arguments last first, without the program's name.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    // Once reversed, the program's name is last: {"duvovo", "fly", "a.xml"} becomes {"a.xml",
    // "fly"}.
    if (!reversed.empty()) reversed.pop_back();
    try {
        // The requests for help and version are exceptions derived from ParseError, so their
        // handlers must stay ahead of its own, or asking for help would be answered as a usage
        // error.
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CLI11 passes this on to the command that was selected, so "fly --help" shows the help of
        // fly.
        return HelpRequest{app.help()};
    } catch (const CLI::CallForAllHelp&) {
        return HelpRequest{app.help("", CLI::AppFormatMode::All)};
    } catch (const CLI::CallForVersion&) {
        return HelpRequest{std::string("duvovo ") + DUVOVO_VERSION + "\n"};
    } catch (const CLI::ParseError& error) {
        // Refusals by the validators above arrive here too, with their reason in the text.
        return UsageError{error.what()};
    } catch (const std::exception& error) {
        return UsageError{error.what()};
    }
    // For route and plan the inner show commands are listed, not the groups, so that suggestions
    // come from the options of the command the user was typing. A new command belongs in this list
    // as well as in the returns below.
    CLI::App* const commands[] = {flyCommand, playCommand, showCommand, planShowCommand,
                                  viewCommand};
    const CLI::App* parsed = &app;
    for (const CLI::App* command : commands)
        if (command->parsed()) parsed = command;
    // This must come before the returns, since the parse succeeds even when words were left over.
    if (auto unexpected = Unexpected(app, *parsed)) return UsageError{*unexpected};
    if (flyCommand->parsed()) return fly;
    if (playCommand->parsed()) return play;
    // Testing the group is enough, because it cannot be parsed without its single command, show.
    if (planCommand->parsed()) return planShow;
    if (viewCommand->parsed()) return view;
    return show;
}
