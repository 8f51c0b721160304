// The picture of a played plan: over the views of the track, each segment's kind in a
// style of its own (lines solid, circles dashed with their centres marked, free flights
// dotted), and the timeline's pauses and speed changes where and when they happened.
#pragma once

#include "tools/flight/FlightTrack.h"
#include "tools/flight/PlayedPlan.h"
#include "tools/picture/LabelPlacer.h"
#include "tools/picture/SvgCanvas.h"

#include <functional>
#include <vector>

// Page positions of a place (longitude, latitude in degrees) in the map view, and of a
// moment and altitude (seconds, metres) in the profile.
using PlaceToPage = std::function<SvgPoint(double longitude, double latitude)>;
using ProfileToPage = std::function<SvgPoint(double time, double altitude)>;

// Drawn after the track's lines, before the markers of points.
void DrawPlanOverMapView(CSvgCanvas& svg, const FlightTrack& track, const PlayedPlan& plan,
                         const PlaceToPage& toPage);
// The timeline's actions where the camera was, a dot each and a boxed label placed clear of
// what `placer` keeps clear of, within the frame; drawn last.
void DrawPlanMarksOnMapView(CSvgCanvas& svg, const FlightTrack& track, const PlayedPlan& plan,
                            const PlaceToPage& toPage, picture::CLabelPlacer& placer,
                            const picture::SvgBox& frame);
// The profile's frame, from top to bottom, and where its route point markers go.
struct ProfileFrame {
    double top = 0, bottom = 0;
    std::vector<SvgPoint> markers;
};
// Drawn after the profile's lines, before its markers, which the labels keep clear of.
void DrawPlanOverProfile(CSvgCanvas& svg, const FlightTrack& track, const PlayedPlan& plan,
                         const ProfileToPage& toPage, const ProfileFrame& frame);
// The legend's entries for the styles and marks, from x on; returns where the next begins.
double DrawPlanLegend(CSvgCanvas& svg, double x, double y);
