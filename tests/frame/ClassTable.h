// The creatable classes of the module with what every test of the class table checks.
#pragma once

#include "support/ComTestSupport.h"

#include <vector>

struct ClassCase {
    const char* name;
    const CLSID* clsid;
    // The interfaces answered, in QueryInterface order; the first is the dual interface.
    std::vector<const IID*> interfaces;
    bool freeThreadedMarshaler;
};

inline void PrintTo(const ClassCase& c, std::ostream* out) { *out << c.name; }

// The classes available in this build. A class joins this list when it joins the table.
inline std::vector<ClassCase> AvailableClasses() {
    return {
        {"CircleFlySegment",
         &CLSID_CircleFlySegment,
         {&IID_ICircleFlySegment, &IID_IFlySegment, &IID_IDispatch},
         true},
        {"FlyControl",
         &CLSID_FlyControl,
         {&IID_IFlyControl, &IID_IDispatch, &IID_IConnectionPointContainer},
         true},
        {"FlyMotion", &CLSID_FlyMotion, {&IID_IFlyMotion, &IID_IDispatch}, false},
        {"FlyRoute", &CLSID_FlyRoute, {&IID_IFlyRoute, &IID_IDispatch}, false},
        {"FreeFlySegment",
         &CLSID_FreeFlySegment,
         {&IID_IFreeFlySegment, &IID_IFlySegment, &IID_IDispatch},
         true},
        {"LineFlySegment",
         &CLSID_LineFlySegment,
         {&IID_ILineFlySegment, &IID_IFlySegment, &IID_IDispatch},
         true},
    };
}
