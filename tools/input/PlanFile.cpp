#include "tools/input/PlanFile.h"

#include "tools/input/PathText.h"
#include "tools/input/PlanDocumentReader.h"

#include "platform/WholeFile.h"
#include "route/RouteFileProblem.h"
#include "route/SafeXmlParse.h"

#include <new>

namespace {

// Why the bytes of a plan file could not be read; nothing when they were.
std::optional<std::string> ReadPlanBytes(const std::string& path, std::string* bytes) {
    const std::optional<std::u16string> widePath = ExactUtf16(path);
    if (!widePath) return "the path is not valid UTF-8, so it cannot be passed on exactly";
    if (ReadRegularFileW(widePath->c_str(), kMaxPlanFileBytes, bytes)) return std::nullopt;
    const DWORD error = GetLastError();
    if (error == ERROR_NOT_ENOUGH_MEMORY) throw std::bad_alloc();
    if (error == ERROR_FILE_TOO_LARGE)
        return "larger than the " + std::to_string(kMaxPlanFileBytes >> 20) +
               " MiB a plan file may hold";
    RouteFileProblem problem;
    ReportSystemError(&problem, error);
    return DescribeRouteFileProblem(problem);
}

}  // namespace

std::string DescribePlanProblem(const PlanProblem& problem) {
    std::string text;
    if (problem.line > 0) text += "line " + std::to_string(problem.line) + ": ";
    if (!problem.element.empty()) text += "<" + problem.element + ">: ";
    return text + problem.what;
}

bool ReadPlanText(std::string_view bytes, FlightPlan* plan, PlanProblem* problem) {
    TiXmlDocument document;
    RouteFileProblem parse;
    if (!ParseXmlSafely(std::string(bytes), &document, &parse)) {
        *problem = {parse.line, "", parse.what};
        return false;
    }
    FlightPlan read;
    if (!ReadPlanDocument(document, &read, problem)) return false;
    *plan = std::move(read);
    return true;
}

bool LoadPlanFile(const std::string& path, FlightPlan* plan, std::string* error) {
    std::string bytes;
    if (const std::optional<std::string> reason = ReadPlanBytes(path, &bytes)) {
        *error = "cannot read " + Printable(path) + ": " + *reason;
        return false;
    }
    PlanProblem problem;
    if (!ReadPlanText(bytes, plan, &problem)) {
        *error =
            problem.routeFile
                ? Printable(path) + " is a route file, not a flight plan: fly it with `duvovo fly`"
                : Printable(path) + ": " + DescribePlanProblem(problem);
        return false;
    }
    return true;
}
