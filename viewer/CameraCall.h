// One call that the simulated camera received, as the call record keeps it.
#pragma once

#include "platform/WinTypes.h"
#include "viewer/ViewerApi.h"

#include <array>
#include <cstdint>

// The IHostCamera operations, named as the interface names them. Dispatch covers the four
// IDispatch slots (3 to 6), Reserved every ReservedNN slot; the call's slot tells which.
enum class CameraOp : uint8_t {
    Dispatch,
    GetPosition,
    get_Longitude,
    get_Latitude,
    SetPosition,
    FlyToPosition,
    get_IsMoving,
    StopMoving,
    Turn,
    get_Tilt,
    put_Tilt,
    get_Heading,
    put_Heading,
    SetFlyMotion,
    GetFlyMotion,
    FlyTo,
    get_Altitude,
    put_Altitude,
    FlightEnded,
    Reserved,
};

struct CameraCall {
    CameraOp op = CameraOp::Reserved;
    UINT slot = 0;          // the vtable slot called
    HRESULT result = S_OK;  // what the camera answered
    uint64_t frame = 0;     // the frame during which it arrived; 0 before the first
    // The arguments in the interface's order. Getters record the values they reported
    // (GetPosition: longitude, latitude, altitude); SetFlyMotion and GetFlyMotion record 1
    // for a motion and 0 for none; get_IsMoving 1 or 0; FlightEnded its VARIANT_BOOL.
    std::array<double, 5> args{};
    uint8_t argCount = 0;
};

// "FlyTo", "get_Tilt", ...: the operation's interface name.
DAVIEWER_API const char* CameraOpName(CameraOp op);
// The slot of a named operation; 0 for Dispatch and Reserved, whose slots vary.
DAVIEWER_API UINT CameraOpSlot(CameraOp op);
