// Interface identifiers by type, so that templates (ComPtr::As, the interface maps) find an
// interface's IID from the interface itself. Ours: Windows has no such table.
#pragma once

#include "platform/ComInterfaces.h"
#include "platform/GuidLiteral.h"

// Interface identifiers by type: each interface declares its IID once with
// `template <> inline constexpr IID kIidOf<IThing> = IID_IThing;`. An interface without one
// reads as the null GUID.
template <class Interface>
inline constexpr IID kIidOf = IID{};

constexpr bool IsNullGuid(const GUID& guid) {
    if (guid.Data1 != 0 || guid.Data2 != 0 || guid.Data3 != 0) return false;
    for (auto part : guid.Data4)
        if (part != 0) return false;
    return true;
}

template <class Interface>
constexpr const IID& IidOf() {
    static_assert(!IsNullGuid(kIidOf<Interface>), "interface has no registered IID");
    return kIidOf<Interface>;
}

// The standard interfaces' identifiers, written here as constants: the system declares its
// IID_ objects extern, which a constant expression cannot read.
template <>
inline constexpr IID kIidOf<IUnknown> = MakeGuid("{00000000-0000-0000-C000-000000000046}");
template <>
inline constexpr IID kIidOf<IClassFactory> = MakeGuid("{00000001-0000-0000-C000-000000000046}");
template <>
inline constexpr IID kIidOf<IMarshal> = MakeGuid("{00000003-0000-0000-C000-000000000046}");
template <>
inline constexpr IID kIidOf<IRunnableObject> = MakeGuid("{00000126-0000-0000-C000-000000000046}");
template <>
inline constexpr IID kIidOf<IDispatch> = MakeGuid("{00020400-0000-0000-C000-000000000046}");
template <>
inline constexpr IID kIidOf<ITypeInfo> = MakeGuid("{00020401-0000-0000-C000-000000000046}");
template <>
inline constexpr IID kIidOf<ITypeLib> = MakeGuid("{00020402-0000-0000-C000-000000000046}");
template <>
inline constexpr IID kIidOf<IConnectionPointContainer> =
    MakeGuid("{B196B284-BAB4-101A-B69C-00AA00341D07}");
template <>
inline constexpr IID kIidOf<IEnumConnectionPoints> =
    MakeGuid("{B196B285-BAB4-101A-B69C-00AA00341D07}");
template <>
inline constexpr IID kIidOf<IConnectionPoint> = MakeGuid("{B196B286-BAB4-101A-B69C-00AA00341D07}");
template <>
inline constexpr IID kIidOf<IEnumConnections> = MakeGuid("{B196B287-BAB4-101A-B69C-00AA00341D07}");
