// The picture of a played plan: over the views of the track, each segment's kind in a
// style of its own (lines solid, circles dashed with their centres marked, free flights
// dotted), and the timeline's pauses and speed changes where and when they happened.
#pragma once

#include "tools/flight/FlightTrack.h"
#include "tools/flight/PlayedPlan.h"
#include "tools/picture/SvgCanvas.h"

#include <functional>

// Page positions of a place (longitude, latitude in degrees) in the map view, and of a
// moment and altitude (seconds, metres) in the profile.
using PlaceToPage = std::function<SvgPoint(double longitude, double latitude)>;
using ProfileToPage = std::function<SvgPoint(double time, double altitude)>;

// Drawn after the track's lines, before the markers of points.
void DrawPlanOverMapView(CSvgCanvas& svg, const FlightTrack& track, const PlayedPlan& plan,
                          const PlaceToPage& toPage);
// Drawn after the profile's lines; the profile's frame runs from top to bottom.
void DrawPlanOverProfile(CSvgCanvas& svg, const FlightTrack& track, const PlayedPlan& plan,
                         const ProfileToPage& toPage, double top, double bottom);
// The legend's entries for the styles and marks, from x on; returns where the next begins.
double DrawPlanLegend(CSvgCanvas& svg, double x, double y);
