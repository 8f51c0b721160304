// `duvovo plan show PLAN.xml`: a plan's settings, segments and timeline as tables, the
// segments measured by the component itself.
#pragma once

#include "tools/command/CommandLine.h"
#include "tools/flight/PlanSegments.h"
#include "tools/input/FlightPlan.h"

#include <ostream>

// Returns the process's exit status; problems go to `errors` as one line.
int RunPlanShow(const PlanShowOptions& options, std::ostream& out, std::ostream& errors);

void WritePlanTable(std::ostream& out, const std::string& path, const FlightPlan& plan,
                    const PlanMeasure& measure);
