// The temporaries the tool's outputs make beside their targets carry their writer's process
// id after a prefix ("PREFIX<pid>-...tmp"), so that a later run can tell the ones a killed
// run left behind.
#pragma once

#include <string_view>

// Whether NAME is a temporary that PREFIX marks and whose writing process no longer runs.
// A writer in another PID namespace, or one that reused the PID, still reads as running, so
// its file is kept; the caller also checks that nobody holds the entry's lock.
bool IsDeadWritersTemporary(std::string_view name, std::string_view prefix);
