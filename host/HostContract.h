// What the component and its host agree on besides the interfaces: the globe's size, the
// titles of the host's main window and the message that window gets when a path flight ends.
#pragma once

#include "platform/WinTypes.h"

// The globe is a sphere of this radius (metres), for the flights and the surface curves alike.
inline constexpr double kGlobeRadius = 6378137.0;

// The host's main window, by title; the component looks for Voyager first, then Lumen.
inline constexpr OLECHAR kVoyagerWindowTitle[] = OLESTR("Orvelle Voyager");
inline constexpr OLECHAR kLumenWindowTitle[] = OLESTR("Orvelle Lumen");

// Posted to the host's main window when a path flight ends (message 1026).
inline constexpr UINT kFlightEndedMessage = WM_USER + 2;
inline constexpr WPARAM kFlightEndedWParam = 2;
inline constexpr LPARAM kFlightEndedLParam = 0;
