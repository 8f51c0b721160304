// GUIDs with the Windows layout, their comparisons and their text form.
#pragma once

#include "platform/WinTypes.h"

#include <cstring>

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
constexpr bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
constexpr bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_NULL{};

// Brace text form, 38 characters plus the terminator (StringFromGUID2's contract:
// returns the characters written including the terminator, 0 when cchMax is too small).
int StringFromGUID2(REFGUID guid, LPOLESTR text, int cchMax);
// Parses the brace text form; CO_E_CLASSSTRING when malformed.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
HRESULT IIDFromString(LPCOLESTR text, IID* iid);

// Our additions once declared here, kept reachable for code written before they had headers
// of their own. The component includes them itself and builds with DAPLATFORM_SURFACE_ONLY,
// so a Windows build can put the system's header in this one's place.
#ifndef DAPLATFORM_SURFACE_ONLY
#include "platform/GuidLiteral.h"
#endif
