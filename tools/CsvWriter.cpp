#include "tools/CsvWriter.h"

#include "tools/TextFormat.h"

#include <charconv>

namespace {

void AppendInteger(std::string& out, long long value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

CCsvWriter::CCsvWriter(CTrackOutput& out) : out_(out) {
    out_.Write("frame,time_s,longitude_deg,latitude_deg,altitude_m,tilt_deg,heading_deg,leg\n");
}

void CCsvWriter::Add(const FlightSample& s) {
    row_.clear();
    AppendInteger(row_, s.frame);
    row_ += ',';
    AppendFixed(row_, s.time, 3);
    row_ += ',';
    AppendFixed(row_, s.longitude, 7);
    row_ += ',';
    AppendFixed(row_, s.latitude, 7);
    row_ += ',';
    AppendFixed(row_, s.altitude, 2);
    row_ += ',';
    AppendFixed(row_, s.tilt, 3);
    row_ += ',';
    AppendFixed(row_, s.heading, 3);
    row_ += ',';
    AppendInteger(row_, s.leg);
    row_ += '\n';
    out_.Write(row_);
}
