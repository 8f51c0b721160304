/*
 * Hands the tool's path, arguments and time limit to RunProgram and copies its status and two
 * outputs into a ToolRun; example paths are built on a source directory that is looked up again at
 * each call.
 */
#include "ToolProcess.h"

#include "support/ChildProcess.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string SourceDirectory() {
    const char* directory = std::getenv("DADUVOVO_TEST_SOURCE_DIR");
    // The environment variable takes precedence over the directory fixed at build time.
    return directory != nullptr ? directory : DUVOVO_SOURCE_DIR;
}

std::string Example(const std::string& name) { return SourceDirectory() + "/examples/" + name; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& directory,
                double seconds) {
    const ChildRun run = RunProgram(DUVOVO_EXECUTABLE, arguments, directory, seconds);
    return ToolRun{run.status, run.out, run.err};
}
