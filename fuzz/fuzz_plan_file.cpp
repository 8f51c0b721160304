// Reads arbitrary bytes as a flight-plan file.
//
// Beyond not crashing, hanging or leaking: a plan that is read must write out (every field
// explicit), read back as the same plan, and write out again to the same text; a refusal
// must say why and leave the plan it was given as it was.

#include "FuzzSupport.h"
#include "support/PlanText.h"
#include "tools/input/PlanFile.h"

#include <string>

namespace {

FlightPlan Sentinel() {
    FlightPlan plan;
    plan.name = "untouched";
    plan.segments.push_back({PlanSegmentKind::Free, {}, 360, 0});
    return plan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FlightPlan plan = Sentinel();
    PlanProblem problem;
    if (!ReadPlanText(bytes, &plan, &problem)) {
        Require(plan == Sentinel(), "a refused plan changed what it was read into");
        Require(!problem.what.empty(), "a plan was refused without a reason");
        return 0;
    }
    const std::string written = PlanXml(plan);
    FlightPlan again = Sentinel();
    Require(ReadPlanText(written, &again, &problem), "a plan that was read does not read back");
    Require(again == plan, "a plan reads back as another");
    Require(PlanXml(again) == written, "a plan read back writes other text");
    return 0;
}
