// Lets GCC vectorise loops that call sin and atan2, through the vector variants of the C
// library's vector maths library (libmvec), and build such loops for AVX2 beside a plain
// x86-64 version chosen at load time. Other compilers get scalar loops.
//
// A loop that uses this is marked `#pragma omp simd` and its source is compiled with
// -fopenmp-simd -fno-math-errno: the vector variants do not set errno.
#pragma once

#include <cmath>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
extern "C" {
__attribute__((simd("notinbranch"))) double sin(double) noexcept;
__attribute__((simd("notinbranch"))) double atan2(double, double) noexcept;
}
#define DUVOVO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define DUVOVO_VECTOR_CLONES
#endif
