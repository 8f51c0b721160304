/*
 * Records why a route file operation failed and words it for users. A problem is either a system
 * error, kept as a code and worded only when described, or a finding about the content, kept as
 * text with an optional line. The unreadable flag tells the two apart, and each report function
 * sets it.
 */
#include "route/RouteFileProblem.h"

#include "platform/LastError.h"

namespace {

std::string SystemErrorText(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return "No such file or directory";
    case ERROR_PATH_NOT_FOUND:
        return "a part of the path is not a folder";
    case ERROR_ACCESS_DENIED:
        return "Permission denied";
    case ERROR_DIRECTORY_NOT_SUPPORTED:
        return "Is a directory";
    case ERROR_BAD_FILE_TYPE:
        return "not a regular file";
    case ERROR_FILE_TOO_LARGE:
        return "File too large";
    case ERROR_FILENAME_EXCED_RANGE:
        return "File name too long";
    case ERROR_CANT_RESOLVE_FILENAME:
        return "Too many levels of symbolic links";
    case ERROR_WRITE_PROTECT:
        return "Read-only file system";
    case ERROR_DISK_FULL:
        return "No space left on device";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "out of memory";
    case ERROR_TOO_MANY_OPEN_FILES:
        return "Too many open files";
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
        return "Input/output error";
    case ERROR_INVALID_NAME:
        return "the path is empty or holds a NUL character";
    case ERROR_NO_UNICODE_TRANSLATION:
        return "the path is not valid Unicode";
    default:
        // Codes without a wording of their own keep their number, as in "system error 32".
        return "system error " + std::to_string(error);
    }
}

}  // namespace

std::string DescribeRouteFileProblem(const RouteFileProblem& problem) {
    // Tested first, because a system error leaves what empty and its line at 0.
    if (problem.unreadable) return SystemErrorText(problem.systemError);
    if (problem.line > 0) return "line " + std::to_string(problem.line) + ": " + problem.what;
    return problem.what;
}

// The constant false lets a failing bool function report and return in one statement, even when
// problem is null.
bool ReportProblem(RouteFileProblem* problem, int line, std::string what) {
    if (problem != nullptr) {
        problem->unreadable = false;
        problem->line = line;
        problem->what = std::move(what);
    }
    return false;
}

bool ReportSystemError(RouteFileProblem* problem, DWORD error) {
    if (problem != nullptr) {
        problem->unreadable = true;
        problem->systemError = error;
        // Clears what an earlier report may have left in a reused problem.
        problem->line = 0;
        problem->what.clear();
    }
    return false;
}
