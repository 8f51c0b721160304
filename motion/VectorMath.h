// Lets GCC vectorise loops that call atan2, through the vector variants of the C
// library's vector maths library (libmvec), and build such loops for AVX2 beside a plain
// x86-64 version chosen at load time. Both are Linux's: Windows has no such library and its
// modules no load-time choice (ifunc). Other compilers and systems get scalar loops. Under
// ThreadSanitizer there is one version: the load-time choice runs before the sanitizer's
// run-time is ready, and fails.
//
// Such a loop is marked DUVOVO_SIMD_LOOP (omp simd), and its source is compiled with
// -fopenmp-simd -fno-math-errno: the vector variants do not set errno.
#pragma once

#include <cmath>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
extern "C" {
__attribute__((simd("notinbranch"))) double atan2(double, double) noexcept;
}
#endif

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && \
    !defined(__SANITIZE_THREAD__)
#define DUVOVO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define DUVOVO_VECTOR_CLONES
#endif

#if defined(__GNUC__) && !defined(__clang__)
#define DUVOVO_SIMD_LOOP _Pragma("omp simd")
#else
#define DUVOVO_SIMD_LOOP
#endif
