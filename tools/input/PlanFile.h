// Reading flight-plan files (PlanFileFormat.h) with the route file's hardened loading:
// regular files only, a size limit, the XML shape scan before the parser, numbers read
// the same in any locale. All or nothing: a plan that is refused leaves *plan as it was.
#pragma once

#include "tools/input/FlightPlan.h"

#include <cstddef>
#include <string>
#include <string_view>

// Room for some 10,000 segments and actions with comments; larger files are refused unread.
inline constexpr size_t kMaxPlanFileBytes = size_t{1} << 20;
inline constexpr size_t kMaxPlanSegments = 10000;
inline constexpr size_t kMaxPlanActions = 10000;

// Why a plan was refused.
struct PlanProblem {
    int line = 0;            // 1-based line of the file; 0 where none applies
    std::string element;     // the element at fault ("Circle"), or empty
    std::string what;        // "Angle \"-90\" is negative"
    bool routeFile = false;  // the file is a route file rather than a plan
};

// "line 7: <Circle>: Angle \"-90\" is negative", without the parts a problem lacks.
std::string DescribePlanProblem(const PlanProblem& problem);

// Reads a plan from a file's bytes. False, with *plan unchanged and *problem set, for
// bytes that are no plan.
bool ReadPlanText(std::string_view bytes, FlightPlan* plan, PlanProblem* problem);

// Reads the plan file at path. False, with *plan unchanged, and *error set to one line
// naming the file: "cannot read PATH: REASON" or "PATH: line 7: <Circle>: ...". Throws
// std::bad_alloc when memory runs out.
bool LoadPlanFile(const std::string& path, FlightPlan* plan, std::string* error);
