#include "tools/CsvWriter.h"

#include "tools/TextFormat.h"

CCsvWriter::CCsvWriter(CTrackOutput& out) : out_(out) {
    out_.Write("frame,time_s,longitude_deg,latitude_deg,altitude_m,tilt_deg,heading_deg,leg\n");
}

void CCsvWriter::Add(const FlightSample& s, CPositionText& position) {
    row_.Clear();
    row_.PutInteger(s.frame);
    row_.Put(',');
    row_.PutFixed(s.time, 3);
    row_.Put(',');
    // The longitude as the camera reported it, which is the folded one but for a camera
    // beyond the usual range.
    if (FoldedLongitude(s.longitude) == s.longitude)
        row_.Put(position.Longitude());
    else
        row_.PutFixed(s.longitude, 7);
    row_.Put(',');
    row_.Put(position.Latitude());
    row_.Put(',');
    row_.Put(position.Altitude());
    row_.Put(',');
    row_.PutFixed(s.tilt, 3);
    row_.Put(',');
    row_.PutFixed(s.heading, 3);
    row_.Put(',');
    row_.PutInteger(s.leg);
    row_.Put('\n');
    out_.Write(row_.View());
}
