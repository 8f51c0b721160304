/*
 * Formats a status as 0x and eight upper-case hexadecimal digits.
 */
#include "tools/flight/ComponentHost.h"

#include <cstdio>
#include <string>

std::string StatusText(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}
