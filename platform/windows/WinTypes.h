// The Windows surface from the system's own headers: base types, status codes, COM and
// Automation. Every other surface header of this side starts here.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <ocidl.h>
#include <olectl.h>

#include <cstddef>
#include <cstdint>
