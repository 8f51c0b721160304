// Conversions between UTF-16 and the narrow code pages, with their Win32 contracts.
//
// The system's ANSI code page is UTF-8 here, so CP_ACP and CP_UTF8 convert alike; any other
// code page is refused. A count of -1 means a NUL-terminated input whose terminator is
// converted too; an output size of 0 asks for the size needed (the output is not touched).
// On failure the functions return 0 and set the thread's last error:
//   ERROR_INVALID_PARAMETER       bad code page, pointer or count, or a default character
//                                 given for UTF-8;
//   ERROR_INVALID_FLAGS           a flag other than the *_ERR_INVALID_CHARS one;
//   ERROR_INSUFFICIENT_BUFFER     the output is too small (its contents are then unspecified);
//   ERROR_NO_UNICODE_TRANSLATION  invalid input under WC_ERR_INVALID_CHARS / MB_ERR_INVALID_CHARS;
//   ERROR_ARITHMETIC_OVERFLOW     the result would not fit an int.
// Without the error flag, invalid input is converted as U+FFFD: each lone surrogate, and each
// maximal invalid UTF-8 subsequence (as the Unicode standard recommends).
#pragma once

#include "platform/LastError.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;

inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;

// Returns the number of bytes written (or needed), 0 on failure. defaultChar and
// usedDefaultChar must be null, as for UTF-8 on Windows.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR multi,
                        int multiBytes, LPCSTR defaultChar, BOOL* usedDefaultChar);

// Returns the number of UTF-16 code units written (or needed), 0 on failure.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multi, int multiBytes, LPWSTR wide,
                        int wideCount);
