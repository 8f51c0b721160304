// Marks the functions a module (shared library) exports; everything else stays inside it,
// as the build hides symbols by default. Ours: Windows spells the same mark dllexport.
#pragma once

#if defined(_WIN32)
#define DAPLATFORM_EXPORT __declspec(dllexport)
#else
#define DAPLATFORM_EXPORT __attribute__((visibility("default")))
#endif
