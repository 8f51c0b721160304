#include "tools/output/CsvWriter.h"

#include "tools/output/TextFormat.h"

CCsvWriter::CCsvWriter(CTrackOutput& out) : out_(out) {
    out_.Write("frame,time_s,longitude_deg,latitude_deg,altitude_m,tilt_deg,heading_deg,leg\n");
}

// The longitude as the camera reported it, not folded as in the exchange formats; the
// heading in one range.
void CCsvWriter::Add(const FlightSample& s) {
    row_.Clear();
    row_.PutInteger(s.frame);
    row_.Put(',');
    row_.PutFixed(s.time, 3);
    row_.Put(',');
    row_.PutFixed(s.longitude, 7);
    row_.Put(',');
    row_.PutFixed(s.latitude, 7);
    row_.Put(',');
    row_.PutFixed(s.altitude, 2);
    row_.Put(',');
    row_.PutFixed(s.tilt, 3);
    row_.Put(',');
    row_.PutFixed(CompassHeading(s.heading), 3);
    row_.Put(',');
    row_.PutInteger(s.leg);
    row_.Put('\n');
    out_.Write(row_.View());
}
