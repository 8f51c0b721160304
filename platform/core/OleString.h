// Text in OLECHAR units, whatever OLECHAR is (UTF-16 code units on every system, spelled
// char16_t by the stand-in and wchar_t by Windows): code names this type, never either.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <string_view>

using OleString = std::basic_string<OLECHAR>;
using OleStringView = std::basic_string_view<OLECHAR>;
