#include "tools/CsvWriter.h"

#include "tools/TextFormat.h"

void WriteCsvTrack(std::ostream& out, const FlightTrack& track) {
    out << "frame,time_s,longitude_deg,latitude_deg,altitude_m,tilt_deg,heading_deg,leg\n";
    for (const FlightSample& s : track.samples) {
        out << std::to_string(s.frame) << ',' << Fixed(s.time, 3) << ',' << Fixed(s.longitude, 7) << ','
            << Fixed(s.latitude, 7) << ',' << Fixed(s.altitude, 2) << ',' << Fixed(s.tilt, 3)
            << ',' << Fixed(s.heading, 3) << ',' << std::to_string(s.leg) << '\n';
    }
}
