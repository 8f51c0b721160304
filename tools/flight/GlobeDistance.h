// Distances on the globe the component flies over: a sphere of radius kGlobeRadius.
#pragma once

#include "host/HostContract.h"

// Great-circle distance (metres, on the sphere's surface) between two points given by
// longitude and latitude (degrees). Exact for coincident and antipodal points alike.
double SurfaceDistance(double longitude1, double latitude1, double longitude2, double latitude2);

// A point as the distance takes it: its longitude (degrees) and its latitude's radians and
// cosine, worked out once for a point that comes back, such as a leg's end or the last
// position of a flight. SurfaceDistance of two points is the same, bit for bit, as of
// their fixes.
struct GlobeFix {
    double longitude = 0;  // degrees
    double phi = 0;        // radians
    double cosPhi = 1;
};
GlobeFix FixOf(double longitude, double latitude);

// The haversine of the angle between two points, which grows with their distance, and the
// distance it stands for: SurfaceDistance is SurfaceDistanceOf(SurfaceHaversine(..)). A
// caller that only compares distances can often compare the cheaper haversines.
double SurfaceHaversine(const GlobeFix& a, const GlobeFix& b);
// Bounds of SurfaceHaversine from the half-angles alone, without a sine, for a caller
// that needs to know only which of two haversines is clearly the smaller. Each holds to
// within a few units in the last place (rounding); they lie apart by a third of the
// half-angles' squares, relatively: about 5e-10 for points 500 m apart at mid-latitudes,
// 5e-6 for 50 km, more towards the poles, where the longitudes' half-angle grows.
struct HaversineBounds {
    double lower = 0;
    double upper = 0;
};
HaversineBounds BoundsOfHaversine(const GlobeFix& a, const GlobeFix& b);
double SurfaceDistanceOf(double haversine);
double SurfaceDistance(const GlobeFix& a, const GlobeFix& b);

// The length of a straight-line hop of the camera between two positions (degrees,
// degrees, metres): the arc at the pair's mean altitude combined with the climb.
double FlownDistance(double longitude1, double latitude1, double altitude1, double longitude2,
                     double latitude2, double altitude2);
double FlownDistance(const GlobeFix& a, double altitude1, const GlobeFix& b, double altitude2);

// The initial course (degrees clockwise from north, in [0, 360)) of the great circle from
// the first point to the second; 0 for coincident points. The tool's range of the one
// bearing convention (geometry/GlobeMath.h).
double InitialCourse(double longitude1, double latitude1, double longitude2, double latitude2);

// The point reached from (longitude, latitude) (degrees) along the great circle that
// starts with `course` (degrees clockwise from north) after `distance` metres on the
// surface; longitudes come back in (-180, 180].
struct GlobePoint {
    double longitude = 0;  // degrees
    double latitude = 0;   // degrees
};
GlobePoint Destination(double longitude, double latitude, double course, double distance);
