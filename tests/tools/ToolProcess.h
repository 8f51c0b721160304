// Runs the duvovo executable as a user would, with a bounded wait.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
    int status = -1;  // exit status; -1 when the tool did not exit by itself
    std::string out;
    std::string err;
};

// Runs the tool with these arguments in `directory` (the current one when empty), with
// stdin empty and stdout and stderr captured. A run that lasts longer than `seconds` is
// killed and reported with status -1.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& directory = "",
                double seconds = 120);

// The directory of the source tree (for examples/), from the test's environment.
std::string SourceDirectory();

// The path of a file of examples/.
std::string Example(const std::string& name);

// A whole file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);
