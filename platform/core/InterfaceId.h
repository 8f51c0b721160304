// Interface identifiers by type, so that templates (ComPtr::As, the interface maps) find an
// interface's IID from the interface itself. Ours: Windows has no such table.
#pragma once

#include "platform/ComInterfaces.h"

// Interface identifiers by type: each interface declares its IID once with
// `template <> inline constexpr IID kIidOf<IThing> = IID_IThing;`.
template <class Interface>
inline constexpr IID kIidOf = GUID_NULL;

template <class Interface>
constexpr const IID& IidOf() {
    static_assert(!(kIidOf<Interface> == GUID_NULL), "interface has no registered IID");
    return kIidOf<Interface>;
}

template <> inline constexpr IID kIidOf<IUnknown> = IID_IUnknown;
template <> inline constexpr IID kIidOf<IClassFactory> = IID_IClassFactory;
template <> inline constexpr IID kIidOf<IMarshal> = IID_IMarshal;
template <> inline constexpr IID kIidOf<IRunnableObject> = IID_IRunnableObject;
template <> inline constexpr IID kIidOf<IDispatch> = IID_IDispatch;
template <> inline constexpr IID kIidOf<ITypeInfo> = IID_ITypeInfo;
template <> inline constexpr IID kIidOf<ITypeLib> = IID_ITypeLib;
template <> inline constexpr IID kIidOf<IConnectionPointContainer> = IID_IConnectionPointContainer;
template <> inline constexpr IID kIidOf<IEnumConnectionPoints> = IID_IEnumConnectionPoints;
template <> inline constexpr IID kIidOf<IConnectionPoint> = IID_IConnectionPoint;
template <> inline constexpr IID kIidOf<IEnumConnections> = IID_IEnumConnections;
