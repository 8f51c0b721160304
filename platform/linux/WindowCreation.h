// Making a host's top-level window. Ours: on Windows a host registers a window class and
// calls CreateWindowExW, with a window procedure that this stand-in does not have.
#pragma once

#include "platform/WinTypes.h"

// Stands in for registering a class and creating a top-level window. A null title is the
// empty title; a null class name leaves the window without one. Handles are never reused,
// so a destroyed window's handle stays invalid. Null only when out of memory.
HWND CreateHostWindow(LPCWSTR title, LPCWSTR className = nullptr);
