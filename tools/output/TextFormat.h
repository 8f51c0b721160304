// Number and text formatting for the tool's outputs. Numbers never follow the process
// locale (the route file operations make the user's locale global), so every file reads
// the same everywhere: a point as the decimal separator and no digit grouping.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Fixed notation with the given number of decimals; "nan", "inf" or "-inf" when not finite.
std::string Fixed(double value, int decimals);

// Shortest fixed text that carries the value to the given number of decimals:
// trailing zeros and a trailing point are dropped (2.500 -> "2.5", 3.000 -> "3").
std::string Trimmed(double value, int decimals);

// The same texts written at `out`, which has room for kFixedRoom characters (decimals up
// to 20); the end of the text is returned. For writers that make numbers by the million.
inline constexpr size_t kFixedRoom = 400;
char* FormatFixed(char* out, double value, int decimals);
char* FormatTrimmed(char* out, double value, int decimals);

// FormatFixed and FormatTrimmed that first look among the texts this thread made last.
// Tracks written on one thread sample by sample print the same coordinates, and columns
// such as the tilt hold still for many samples: each such number is then formatted once.
char* FormatFixedRecalled(char* out, double value, int decimals);
char* FormatTrimmedRecalled(char* out, double value, int decimals);

// A line of text built in place: up to kNumbers numbers and a little text between them.
class CTextRow {
public:
    static constexpr size_t kNumbers = 10;

    void Clear() { end_ = text_; }
    void Put(char c) { *end_++ = c; }
    void Put(std::string_view text) {
        std::memcpy(end_, text.data(), text.size());
        end_ += text.size();
    }
    void PutFixed(double value, int decimals) { end_ = FormatFixedRecalled(end_, value, decimals); }
    void PutTrimmed(double value, int decimals) {
        end_ = FormatTrimmedRecalled(end_, value, decimals);
    }
    void PutInteger(long long value);
    std::string_view View() const { return {text_, static_cast<size_t>(end_ - text_)}; }

private:
    char text_[kNumbers * kFixedRoom + 256];
    char* end_ = text_;
};
// "1 leg", "6 legs": a count with its noun, which takes an "s" unless the count is one.
std::string Counted(long long count, std::string_view noun);

// Text for XML character data and attribute values (both quote kinds escaped).
std::string XmlEscaped(std::string_view text);

// A JSON string literal, quotes included.
std::string JsonQuoted(std::string_view text);

// The file name of a path without its directories and its last extension:
// "examples/tour.xml" -> "tour".
std::string FileStem(std::string_view path);

// The last extension of a path's file name, lower case, with its dot (".kml"), or "".
std::string LowerExtension(std::string_view path);
