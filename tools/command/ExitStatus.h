// The tool's exit statuses.
#pragma once

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitBadInput = 1;        // a file that cannot be read, flown or written
inline constexpr int kExitUsage = 2;           // a command line that cannot be run
inline constexpr int kExitFlightFailed = 3;    // the flight did not end as it should
inline constexpr int kExitRegistryFailed = 4;  // a module's registration failed
