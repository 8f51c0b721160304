/*
 * Gives the name and slot number of a camera operation from one table indexed by the operation's
 * value. Both lookups go through Find, and a value past the table's end yields "?" or 0.
 */
#include "viewer/CameraCall.h"

#include <iterator>

namespace {

struct OpInfo {
    const char* name;
    UINT slot;
};

// In the order of CameraOp.
constexpr OpInfo kOps[] = {
    {"Dispatch", 0},      {"GetPosition", 7},    {"get_Longitude", 8}, {"get_Latitude", 9},
    {"SetPosition", 10},  {"FlyToPosition", 11}, {"get_IsMoving", 12}, {"StopMoving", 13},
    {"Turn", 18},         {"get_Tilt", 19},      {"put_Tilt", 20},     {"get_Heading", 21},
    {"put_Heading", 22},  {"SetFlyMotion", 34},  {"GetFlyMotion", 35}, {"FlyTo", 40},
    {"get_Altitude", 47}, {"put_Altitude", 48},  {"FlightEnded", 49},  {"Reserved", 0},
};
// This catches a missing or surplus row but not two rows swapped, so a new operation's row must go
// at its own position.
static_assert(std::size(kOps) == static_cast<size_t>(CameraOp::Reserved) + 1,
              "one entry per operation");

const OpInfo* Find(CameraOp op) {
    const auto index = static_cast<size_t>(op);
    return index < std::size(kOps) ? &kOps[index] : nullptr;
}

}  // namespace

const char* CameraOpName(CameraOp op) {
    const OpInfo* info = Find(op);
    return info != nullptr ? info->name : "?";
}

UINT CameraOpSlot(CameraOp op) {
    const OpInfo* info = Find(op);
    return info != nullptr ? info->slot : 0;
}
