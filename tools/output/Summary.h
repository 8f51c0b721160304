// The lines a command ends with on stdout, and the same entries as a JSON object for
// scripts (--summary FILE.json):
//   Flew examples/tour.xml            {"command": "fly", "file": "examples/tour.xml",
//     legs       6                      "legs": 6, ...,
//   Wrote out/tour.csv                  "written": ["out/tour.csv"]}
// Each line of text carries members of the object: numbers in the units their names say.
#pragma once

#include "tools/output/ReplacementFile.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// A member of the JSON object: its name and its value as JSON text.
struct JsonMember {
    std::string name;
    std::string value;
};
JsonMember JsonNumber(std::string name, double value, int decimals);  // null when not finite
JsonMember JsonInteger(std::string name, long long value);
JsonMember JsonString(std::string name, std::string_view text);
JsonMember JsonObject(std::string name, const std::vector<JsonMember>& members);

class CSummary {
public:
    // The title line: "Flew PATH" for the command "fly" with the verb "Flew".
    CSummary(std::string command, std::string verb, std::string file);

    // A line "  label      text" and the members it stands for.
    void Add(std::string label, std::string text, std::vector<JsonMember> members);
    void AddWritten(std::string path);

    void WriteText(std::ostream& out) const;
    std::string Json() const;  // one object, ending in a line end

private:
    struct Line {
        std::string label;
        std::string text;
        std::vector<JsonMember> members;
    };
    std::string command_;
    std::string verb_;
    std::string file_;
    std::vector<Line> lines_;
    std::vector<std::string> written_;
};

// The --summary file, opened before the command runs as the other outputs are, so that one
// that cannot be written is reported at once, and replaced whole at the end.
class CSummaryFile {
public:
    // Nothing to open without a path. On failure "cannot write PATH: REASON".
    std::optional<std::string> Open(const std::optional<std::string>& path);
    // Lists the file among the written ones, then writes the summary's JSON into it.
    std::optional<std::string> Write(CSummary& summary);

private:
    std::string path_;
    std::unique_ptr<CReplacementFile> file_;
};
