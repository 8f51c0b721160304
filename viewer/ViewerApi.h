// What the simulated viewer's shared library exports (the build hides everything else).
#pragma once

#define DAVIEWER_API __attribute__((visibility("default")))
