// Reading a parsed flight-plan file into a plan.
#pragma once

#include "tools/input/FlightPlan.h"
#include "tools/input/PlanFile.h"

#include <tinyxml.h>

// True when the document is a plan: *plan then holds it, fields the file leaves out at their
// defaults. False with *problem set otherwise: an unknown element or attribute, a second
// one of a kind that is single, a missing or non-numeric attribute, a value out of its
// range, text where elements belong, or more segments or actions than a plan holds.
bool ReadPlanDocument(const TiXmlDocument& document, FlightPlan* plan, PlanProblem* problem);
