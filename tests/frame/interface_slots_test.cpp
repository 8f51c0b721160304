// The vtable slot of every method of the component's interfaces and of the host camera's
// methods that the component calls, as the binary interface fixes them: a method declared
// out of order would move every later one.
#include "DADuvovo.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// The slot a pointer to a virtual member function names, read from its representation:
// the vtable offset in bytes, plus 1 (Itanium C++ ABI), or flagged in the adjustment's low
// bit (its ARM variant). None for a representation this reading does not know.
template <class Method>
std::optional<size_t> SlotOf(Method method) {
    struct Representation {
        uintptr_t pointer;
        ptrdiff_t adjustment;
    };
    if constexpr (sizeof(Method) != sizeof(Representation)) {
        return std::nullopt;
    } else {
        Representation r;
        std::memcpy(&r, &method, sizeof r);
#if defined(__arm__) || defined(__aarch64__)
        if ((r.adjustment & 1) == 0) return std::nullopt;
        return r.pointer / sizeof(void*);
#else
        if ((r.pointer & 1) == 0) return std::nullopt;
        return (r.pointer - 1) / sizeof(void*);
#endif
    }
}

struct Slot {
    const char* method;
    size_t expected;
    std::optional<size_t> actual;
};

#define DUVOVO_SLOT(Interface, method, slot) \
    Slot { #method, slot, SlotOf(&Interface::method) }

void ExpectSlots(const char* interfaceName, std::initializer_list<Slot> slots) {
    for (const Slot& slot : slots) {
        ASSERT_TRUE(slot.actual.has_value()) << "not a virtual member pointer of this ABI";
        EXPECT_EQ(slot.expected, *slot.actual) << interfaceName << "::" << slot.method;
    }
}

TEST(InterfaceSlots, IUnknown_and_IDispatch_come_first) {
    ExpectSlots("IFlyMotion", {
                                  DUVOVO_SLOT(IFlyMotion, QueryInterface, 0),
                                  DUVOVO_SLOT(IFlyMotion, AddRef, 1),
                                  DUVOVO_SLOT(IFlyMotion, Release, 2),
                                  DUVOVO_SLOT(IFlyMotion, GetTypeInfoCount, 3),
                                  DUVOVO_SLOT(IFlyMotion, GetTypeInfo, 4),
                                  DUVOVO_SLOT(IFlyMotion, GetIDsOfNames, 5),
                                  DUVOVO_SLOT(IFlyMotion, Invoke, 6),
                              });
}

TEST(InterfaceSlots, of_the_route) {
    ExpectSlots("IFlyRoute", {
                                 DUVOVO_SLOT(IFlyRoute, get_Mode, 7),
                                 DUVOVO_SLOT(IFlyRoute, put_Mode, 8),
                                 DUVOVO_SLOT(IFlyRoute, get_FlyPoint, 9),
                                 DUVOVO_SLOT(IFlyRoute, put_FlyPoint, 10),
                                 DUVOVO_SLOT(IFlyRoute, get_TimeInterval, 11),
                                 DUVOVO_SLOT(IFlyRoute, put_TimeInterval, 12),
                                 DUVOVO_SLOT(IFlyRoute, AddPoint, 13),
                                 DUVOVO_SLOT(IFlyRoute, get_PointCount, 14),
                                 DUVOVO_SLOT(IFlyRoute, GetPoint, 15),
                                 DUVOVO_SLOT(IFlyRoute, SetPoint, 16),
                                 DUVOVO_SLOT(IFlyRoute, RemovePoint, 17),
                                 DUVOVO_SLOT(IFlyRoute, ClearPoints, 18),
                                 DUVOVO_SLOT(IFlyRoute, SaveToFile, 19),
                                 DUVOVO_SLOT(IFlyRoute, LoadFromFile, 20),
                             });
}

TEST(InterfaceSlots, of_the_motion) {
    ExpectSlots("IFlyMotion", {
                                  DUVOVO_SLOT(IFlyMotion, get_Tilt, 7),
                                  DUVOVO_SLOT(IFlyMotion, put_Tilt, 8),
                                  DUVOVO_SLOT(IFlyMotion, get_Heading, 9),
                                  DUVOVO_SLOT(IFlyMotion, put_Heading, 10),
                                  DUVOVO_SLOT(IFlyMotion, get_Altitude, 11),
                                  DUVOVO_SLOT(IFlyMotion, put_Altitude, 12),
                                  DUVOVO_SLOT(IFlyMotion, get_Speed, 13),
                                  DUVOVO_SLOT(IFlyMotion, put_Speed, 14),
                                  DUVOVO_SLOT(IFlyMotion, get_FlyPoint, 15),
                                  DUVOVO_SLOT(IFlyMotion, put_FlyPoint, 16),
                                  DUVOVO_SLOT(IFlyMotion, get_TimeInterval, 17),
                                  DUVOVO_SLOT(IFlyMotion, put_TimeInterval, 18),
                                  DUVOVO_SLOT(IFlyMotion, get_Loop, 19),
                                  DUVOVO_SLOT(IFlyMotion, put_Loop, 20),
                                  DUVOVO_SLOT(IFlyMotion, get_UseOwnValues, 21),
                                  DUVOVO_SLOT(IFlyMotion, put_UseOwnValues, 22),
                                  DUVOVO_SLOT(IFlyMotion, get_State, 23),
                                  DUVOVO_SLOT(IFlyMotion, put_Route, 24),
                                  DUVOVO_SLOT(IFlyMotion, put_Camera, 25),
                                  DUVOVO_SLOT(IFlyMotion, Step, 26),
                                  DUVOVO_SLOT(IFlyMotion, Start, 27),
                                  DUVOVO_SLOT(IFlyMotion, Pause, 28),
                                  DUVOVO_SLOT(IFlyMotion, Stop, 29),
                              });
}

TEST(InterfaceSlots, of_the_segments) {
    ExpectSlots("IFlySegment", {
                                   DUVOVO_SLOT(IFlySegment, SetStartPoint, 7),
                                   DUVOVO_SLOT(IFlySegment, GetStartPoint, 8),
                                   DUVOVO_SLOT(IFlySegment, put_StartTime, 9),
                                   DUVOVO_SLOT(IFlySegment, get_StartTime, 10),
                                   DUVOVO_SLOT(IFlySegment, put_UserValue, 11),
                                   DUVOVO_SLOT(IFlySegment, get_UserValue, 12),
                                   DUVOVO_SLOT(IFlySegment, put_Progress, 13),
                                   DUVOVO_SLOT(IFlySegment, get_Progress, 14),
                                   DUVOVO_SLOT(IFlySegment, Begin, 15),
                                   DUVOVO_SLOT(IFlySegment, Advance, 16),
                                   DUVOVO_SLOT(IFlySegment, put_Heading, 17),
                                   DUVOVO_SLOT(IFlySegment, get_Heading, 18),
                                   DUVOVO_SLOT(IFlySegment, put_Tilt, 19),
                                   DUVOVO_SLOT(IFlySegment, get_Tilt, 20),
                                   DUVOVO_SLOT(IFlySegment, put_WorldRadius, 21),
                                   DUVOVO_SLOT(IFlySegment, get_WorldRadius, 22),
                                   DUVOVO_SLOT(IFlySegment, GetCurrentPoint, 23),
                                   DUVOVO_SLOT(IFlySegment, Resume, 24),
                               });
    ExpectSlots("ILineFlySegment", {
                                       DUVOVO_SLOT(ILineFlySegment, SetEndPoint, 25),
                                       DUVOVO_SLOT(ILineFlySegment, GetEndPoint, 26),
                                   });
    ExpectSlots("ICircleFlySegment", {
                                         DUVOVO_SLOT(ICircleFlySegment, SetCenter, 25),
                                         DUVOVO_SLOT(ICircleFlySegment, GetCenter, 26),
                                         DUVOVO_SLOT(ICircleFlySegment, put_Angle, 27),
                                     });
    static_assert(sizeof(IFreeFlySegment) == sizeof(IFlySegment), "no methods of its own");
}

TEST(InterfaceSlots, of_the_controller) {
    ExpectSlots("IFlyControl", {
                                   DUVOVO_SLOT(IFlyControl, AddSegment, 7),
                                   DUVOVO_SLOT(IFlyControl, get_SegmentCount, 8),
                                   DUVOVO_SLOT(IFlyControl, ClearSegments, 9),
                                   DUVOVO_SLOT(IFlyControl, SetSegment, 10),
                                   DUVOVO_SLOT(IFlyControl, GetSegment, 11),
                                   DUVOVO_SLOT(IFlyControl, RemoveSegment, 12),
                                   DUVOVO_SLOT(IFlyControl, get_Position, 13),
                                   DUVOVO_SLOT(IFlyControl, get_CurrentPoint, 14),
                                   DUVOVO_SLOT(IFlyControl, get_Speed, 15),
                                   DUVOVO_SLOT(IFlyControl, put_Speed, 16),
                                   DUVOVO_SLOT(IFlyControl, get_Camera, 17),
                                   DUVOVO_SLOT(IFlyControl, put_Camera, 18),
                                   DUVOVO_SLOT(IFlyControl, put_UserValue, 19),
                                   DUVOVO_SLOT(IFlyControl, get_UserValue, 20),
                                   DUVOVO_SLOT(IFlyControl, put_TimeInterval, 21),
                                   DUVOVO_SLOT(IFlyControl, get_TimeInterval, 22),
                                   DUVOVO_SLOT(IFlyControl, Start, 23),
                                   DUVOVO_SLOT(IFlyControl, Pause, 24),
                                   DUVOVO_SLOT(IFlyControl, Stop, 25),
                                   DUVOVO_SLOT(IFlyControl, get_State, 26),
                                   DUVOVO_SLOT(IFlyControl, Resume, 27),
                                   DUVOVO_SLOT(IFlyControl, SetAttitudeTarget, 28),
                                   DUVOVO_SLOT(IFlyControl, EnableAttitudeControl, 29),
                               });
}

// The host's camera as the component calls it; its other slots are the host's own.
TEST(InterfaceSlots, of_the_host_camera_that_the_component_calls) {
    ExpectSlots("IHostCamera", {
                                   DUVOVO_SLOT(IHostCamera, GetPosition, 7),
                                   DUVOVO_SLOT(IHostCamera, SetPosition, 10),
                                   DUVOVO_SLOT(IHostCamera, FlyToPosition, 11),
                                   DUVOVO_SLOT(IHostCamera, Turn, 18),
                                   DUVOVO_SLOT(IHostCamera, get_Tilt, 19),
                                   DUVOVO_SLOT(IHostCamera, put_Tilt, 20),
                                   DUVOVO_SLOT(IHostCamera, get_Heading, 21),
                                   DUVOVO_SLOT(IHostCamera, SetFlyMotion, 34),
                                   DUVOVO_SLOT(IHostCamera, FlyTo, 40),
                                   DUVOVO_SLOT(IHostCamera, get_Altitude, 47),
                                   DUVOVO_SLOT(IHostCamera, FlightEnded, 49),
                               });
}

}  // namespace
