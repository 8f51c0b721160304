/*
 * Collects what a command reports and renders it as text lines for a stream or as one JSON object.
 * Member values become JSON text when they are made, so the object is built by joining strings
 * alone. The summary file is opened early and written last; its own path joins the written list
 * first, so a WriteText called afterwards names it too.
 */
#include "tools/output/Summary.h"

#include "tools/output/TextFormat.h"

#include <cmath>

namespace {

// Puts one member on each line. Names are not compared, so a name added twice appears twice in the
// object.
std::string MembersText(const std::vector<JsonMember>& members, const char* indent) {
    std::string text;
    for (const JsonMember& member : members)
        text += (text.empty() ? "" : ",\n") + std::string(indent) + JsonQuoted(member.name) + ": " +
                member.value;
    return text;
}

}  // namespace

JsonMember JsonNumber(std::string name, double value, int decimals) {
    // JSON has no text for a NaN or an infinity.
    return {std::move(name), std::isfinite(value) ? Trimmed(value, decimals) : "null"};
}

JsonMember JsonInteger(std::string name, long long value) {
    return {std::move(name), std::to_string(value)};
}

JsonMember JsonString(std::string name, std::string_view text) {
    return {std::move(name), JsonQuoted(text)};
}

JsonMember JsonObject(std::string name, const std::vector<JsonMember>& members) {
    std::string value = "{";
    // The size is 1 while only the brace is there, so the first member gets no comma, and no
    // members give "{}".
    for (const JsonMember& member : members)
        value += (value.size() > 1 ? ", " : "") + JsonQuoted(member.name) + ": " + member.value;
    return {std::move(name), value + "}"};
}

CSummary::CSummary(std::string command, std::string verb, std::string file)
    : command_(std::move(command)), verb_(std::move(verb)), file_(std::move(file)) {}

void CSummary::Add(std::string label, std::string text, std::vector<JsonMember> members) {
    lines_.push_back({std::move(label), std::move(text), std::move(members)});
}

void CSummary::AddWritten(std::string path) { written_.push_back(std::move(path)); }

void CSummary::WriteText(std::ostream& out) const {
    constexpr size_t kLabelWidth = 10;
    out << verb_ << ' ' << file_ << '\n';
    for (const Line& line : lines_) {
        // The sizes are unsigned, so a label over ten characters must skip the subtraction, which
        // would wrap around. "legs" gets six spaces, then the fixed one.
        const size_t padding =
            line.label.size() < kLabelWidth ? kLabelWidth - line.label.size() : 0;
        out << "  " << line.label << std::string(padding, ' ') << ' ' << line.text << '\n';
    }
    for (const std::string& path : written_) out << "Wrote " << path << '\n';
}

std::string CSummary::Json() const {
    std::vector<JsonMember> members = {JsonString("command", command_), JsonString("file", file_)};
    for (const Line& line : lines_)
        members.insert(members.end(), line.members.begin(), line.members.end());
    std::string written = "[";
    for (const std::string& path : written_)
        written += (written.size() > 1 ? ", " : "") + JsonQuoted(path);
    members.push_back({"written", written + "]"});
    return "{\n" + MembersText(members, "  ") + "\n}\n";
}

std::optional<std::string> CSummaryFile::Open(const std::optional<std::string>& path) {
    // Leaves file_ null, which Write takes as nothing to do.
    if (!path) return std::nullopt;
    std::string reason;
    file_ = CReplacementFile::Open(*path, &reason);
    if (!file_) return "cannot write " + *path + ": " + reason;
    path_ = *path;
    return std::nullopt;
}

std::optional<std::string> CSummaryFile::Write(CSummary& summary) {
    if (!file_) return std::nullopt;
    summary.AddWritten(path_);
    file_->Write(summary.Json());
    std::string reason = file_->Complete();
    // Replace runs only once Complete has reported no failure, so an incomplete summary never
    // takes the target's place.
    if (reason.empty()) reason = file_->Replace();
    if (reason.empty()) return std::nullopt;
    return "cannot write " + path_ + ": " + reason;
}
