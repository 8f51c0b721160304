#include "ToolProcess.h"

#include "support/ChildProcess.h"

#include <cstdlib>

std::string SourceDirectory() {
    const char* directory = std::getenv("DADUVOVO_TEST_SOURCE_DIR");
    return directory != nullptr ? directory : DUVOVO_SOURCE_DIR;
}

ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& directory,
                double seconds) {
    const ChildRun run = RunProgram(DUVOVO_EXECUTABLE, arguments, directory, seconds);
    return ToolRun{run.status, run.out, run.err};
}
