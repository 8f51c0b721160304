#include "route/RouteFile.h"

// The XML file format is not built yet.
HRESULT SaveRouteFile(const CRouteData&, BSTR) { return E_NOTIMPL; }
HRESULT LoadRouteFile(BSTR, CRouteData*) { return E_NOTIMPL; }
