#include "tools/OutputFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <locale>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string CannotWrite(const std::string& path, int error) {
    return "cannot write " + path + ": " + std::strerror(error);
}

}  // namespace

COutputFiles::~COutputFiles() {
    if (!written_) RemoveCreated();
}

void COutputFiles::RemoveCreated() {
    for (const OutputFile& file : files_)
        if (!file.existed) std::remove(file.path.c_str());
}

std::optional<std::string> COutputFiles::Prepare(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const auto format = TrackFormatOf(path);
        if (!format) return "cannot write " + path + ": unknown format";
        struct stat status {};
        const bool existed = ::stat(path.c_str(), &status) == 0;
        // Appending neither truncates an existing file nor needs it to exist.
        const int fd = existed && S_ISDIR(status.st_mode)
                           ? -1
                           : ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int error = existed && S_ISDIR(status.st_mode) ? EISDIR : errno;
            RemoveCreated();
            files_.clear();
            return CannotWrite(path, error);
        }
        ::close(fd);
        // The same path named twice was created by the first entry, not found existing.
        bool named = false;
        for (const OutputFile& file : files_) named = named || file.path == path;
        files_.push_back({path, *format, existed || named});
    }
    return std::nullopt;
}

std::optional<std::string> COutputFiles::Write(const FlightTrack& track) {
    written_ = true;
    for (const OutputFile& file : files_) {
        std::ofstream out(file.path, std::ios::out | std::ios::trunc | std::ios::binary);
        out.imbue(std::locale::classic());
        if (!out) return CannotWrite(file.path, errno);
        WriteTrack(file.format, out, track);
        out.close();
        if (!out) return CannotWrite(file.path, errno != 0 ? errno : EIO);
    }
    return std::nullopt;
}
