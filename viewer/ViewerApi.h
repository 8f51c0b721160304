// What the simulated viewer's shared library exports (the build hides everything else).
// A Windows build has no viewer library: its test programs link the pieces they use.
#pragma once

#if defined(_WIN32)
#define DAVIEWER_API
#else
#define DAVIEWER_API __attribute__((visibility("default")))
#endif
