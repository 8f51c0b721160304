// The tool's command line:
//   duvovo fly ROUTE.xml [options]
//   duvovo route show ROUTE.xml
// (duvovo regsvr and duvovo registry are read by tools/command/RegistryCommands.h.)
//   duvovo play PLAN.xml [options]
//   duvovo plan show PLAN.xml
//   duvovo view FOLDER [--port N]
// Parsed into plain settings; whether a file exists or suits the flight is checked later.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct FlyOptions {
    std::string routePath;
    double frameRate = 60;               // simulated frames per second
    bool realtime = false;               // pace the frames by the wall clock
    std::optional<int> animationFrames;  // frames a FlyTo takes; the viewer's own if unset
    // Own values: any of them makes the motion fly with its own values instead of the
    // route's; the ones not given keep the motion's defaults.
    std::optional<double> altitude;      // metres
    std::optional<double> tilt;          // degrees
    std::optional<double> speed;         // path: leg speed; point: heading change per frame
    std::optional<double> heading;       // path: offset to the course; point: first heading
    std::optional<int> loop;             // rounds of a path flight
    std::optional<int64_t> frames;       // stop after this many frames
    std::vector<std::string> tracks;     // .csv, .kml, .geojson
    std::optional<std::string> picture;  // .svg
    std::optional<std::string> summary;  // .json: the summary for scripts
    std::optional<std::string> html;     // the globe page's folder
    std::optional<std::string> video;    // .mp4: the flight through the camera
    bool strict = false;                 // the route file's warnings refuse it

    bool UsesOwnValues() const { return altitude || tilt || speed || heading; }
};

struct RouteShowOptions {
    std::string routePath;
    bool strict = false;  // the route file's warnings refuse it
};

struct PlayOptions {
    std::string planPath;
    bool realtime = false;               // pace the ticks by the wall clock
    std::optional<int64_t> ticks;        // stop after this many ticks
    std::vector<std::string> tracks;     // .csv, .kml, .geojson
    std::optional<std::string> picture;  // .svg
    std::optional<std::string> events;   // .csv: the controller's events
    std::optional<std::string> summary;  // .json: the summary for scripts
    std::optional<std::string> html;     // the globe page's folder
    std::optional<std::string> video;    // .mp4: the flight through the camera
};

struct ViewOptions {
    std::string folder;
    std::optional<int> port;  // a free one when not given
};

struct PlanShowOptions {
    std::string planPath;
};

// --help anywhere: the text to print, and success.
struct HelpRequest {
    std::string text;
};

// A command line that cannot be run: one line saying why (without the program's name).
struct UsageError {
    std::string message;
};

using ParsedCommand = std::variant<FlyOptions, RouteShowOptions, PlayOptions, PlanShowOptions,
                                   ViewOptions, HelpRequest, UsageError>;

// arguments[0] is the program's name, as in main's argv.
ParsedCommand ParseCommandLine(const std::vector<std::string>& arguments);
