// Drives the component's objects through their interfaces with call sequences and
// argument values, checked against plain models: the route (with the files it saves), the
// line, circle and free segments, the motion flying scripted cameras, and the controller
// playing segments on the manual clock. The first byte picks the object.

#include "ControlCalls.h"
#include "FuzzSupport.h"
#include "MotionCalls.h"
#include "RouteCalls.h"
#include "SegmentCalls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CFuzzFolder folder;
    folder.Empty();
    FuzzedDataProvider input(data, size);
    switch (input.ConsumeIntegralInRange(0, 5)) {
    case 0:
        FuzzRouteCalls(input, folder);
        break;
    case 1:
        FuzzSegmentCalls(input, SegmentKind::Line);
        break;
    case 2:
        FuzzSegmentCalls(input, SegmentKind::Circle);
        break;
    case 3:
        FuzzSegmentCalls(input, SegmentKind::Free);
        break;
    case 4:
        FuzzMotionCalls(input);
        break;
    default:
        FuzzControlCalls(input);
        break;
    }
    return 0;
}
