/*
 * Loads a flight plan in steps that can each refuse: LoadPlanFile reads the bytes up to a size
 * limit, and ReadPlanText parses them and turns the document into a plan. A problem in the content
 * travels as a PlanProblem and becomes text through DescribePlanProblem. The caller's plan changes
 * only when every step has succeeded.
 */
#include "tools/PlanFile.h"

#include "tools/PlanDocumentReader.h"

#include "route/RegularFileReader.h"
#include "route/SafeXmlParse.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// The reader refuses without saying why; the reason is found here.
std::string UnreadableReason(const std::string& path) {
    // Looks at the path afresh after the failed read, so the answer describes its state now.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::strerror(errno);
    if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(status.st_mode)) return "not a regular file";
    // The shift by 20 turns bytes into MiB: 8388608 would read as 8.
    if (status.st_size > static_cast<off_t>(kMaxPlanFileBytes))
        return "larger than " + std::to_string(kMaxPlanFileBytes >> 20) + " MiB";
    // Left over is a regular file within the size limit, for which missing permission is the
    // reason given.
    return std::strerror(EACCES);
}

}  // namespace

std::string DescribePlanProblem(const PlanProblem& problem) {
    std::string text;
    // A line of 0 means that the place is not known and is left out, as is an empty element name.
    if (problem.line > 0) text += "line " + std::to_string(problem.line) + ": ";
    if (!problem.element.empty()) text += "<" + problem.element + ">: ";
    return text + problem.what;
}

bool ReadPlanText(std::string_view bytes, FlightPlan* plan, PlanProblem* problem) {
    TiXmlDocument document;
    if (!ParseXmlSafely(bytes, &document)) {
        // The safe parse refuses without a place; the parser's own row helps where it ran.
        *problem = {document.ErrorRow() > 0 ? document.ErrorRow() : 0, "",
                    "not a well-formed XML file the loader accepts"};
        return false;
    }
    // Read into a local plan, so that a refusal halfway leaves the caller's plan as it was.
    FlightPlan read;
    if (!ReadPlanDocument(document, &read, problem)) return false;
    *plan = std::move(read);
    return true;
}

bool LoadPlanFile(const std::string& path, FlightPlan* plan, std::string* error) {
    const std::optional<std::string> bytes = ReadRegularFile(path, kMaxPlanFileBytes);
    if (!bytes) {
        *error = "cannot read " + path + ": " + UnreadableReason(path);
        return false;
    }
    PlanProblem problem;
    if (!ReadPlanText(*bytes, plan, &problem)) {
        *error = path + ": " + DescribePlanProblem(problem);
        return false;
    }
    return true;
}
