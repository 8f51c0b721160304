#include "tools/output/GlobePage.h"

#include "tools/output/DeadWriterTemporary.h"
#include "tools/output/GlobePageFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarkerText = "A globe page written by duvovo; duvovo replaces it whole.\n";

// What the page uses of the CesiumJS build: the library, its workers and widgets, the
// bundled Natural Earth imagery, the sky and the few data files the globe loads.
constexpr const char* kCesiumParts[] = {
    "Cesium.js",
    "Workers",
    "Widgets",
    "Assets/approximateTerrainHeights.json",
    "Assets/IAU2006_XYS",
    "Assets/Images",
    "Assets/Textures/NaturalEarthII",
    "Assets/Textures/SkyBox",
    "Assets/Textures/moonSmall.jpg",
};

bool HasCesium(const fs::path& folder) {
    std::error_code error;
    return fs::is_regular_file(folder / "Cesium.js", error);
}

fs::path ExecutableFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

enum class TargetState { Absent, Replaceable, Refused };

TargetState Inspect(const fs::path& target, std::string* reason) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0) {
        if (errno == ENOENT) return TargetState::Absent;
        *reason = std::strerror(errno);
        return TargetState::Refused;
    }
    if (!S_ISDIR(status.st_mode)) {
        *reason = "not a folder";
        return TargetState::Refused;
    }
    std::error_code error;
    if (fs::is_regular_file(target / kPageMarker, error) || fs::is_empty(target, error))
        return TargetState::Replaceable;
    *reason = "a folder that duvovo did not write (it has no " + std::string(kPageMarker) +
              "); name a new or empty folder";
    return TargetState::Refused;
}

constexpr std::string_view kTemporaryPrefix = ".duvovo-page-";

fs::path TemporaryFolder(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    char name[96];
    std::snprintf(name, sizeof name, "%s%ld-%u.tmp", kTemporaryPrefix.data(),
                  static_cast<long>(::getpid()), counter.fetch_add(1, std::memory_order_relaxed));
    return target.parent_path() / name;
}

// A new folder is left behind when its process is killed before it takes the target's
// place. One is removed only when the process named in it no longer runs and nobody holds
// its lock: a writer in another PID namespace, or one that reused the PID, keeps it.
void RemoveLeftovers(const fs::path& parent) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(parent, error)) {
        if (!IsDeadWritersTemporary(entry.path().filename().string(), kTemporaryPrefix)) continue;
        const int fd =
            ::open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) fs::remove_all(entry.path(), error);
        ::close(fd);
    }
}

std::string WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return out ? "" : std::string(std::strerror(errno));
}

std::string Fill(const fs::path& folder, const fs::path& cesium) {
    std::error_code error;
    for (const char* part : kCesiumParts) {
        const fs::path to = folder / "cesium" / part;
        fs::create_directories(to.parent_path(), error);
        if (!error) fs::copy(cesium / part, to, fs::copy_options::recursive, error);
        if (error) return "cannot copy CesiumJS's " + std::string(part) + ": " + error.message();
    }
    for (const SPageFile& file : GlobePageFiles())
        if (std::string failure = WriteFile(folder / file.name, file.bytes); !failure.empty())
            return failure;
    return WriteFile(folder / kPageMarker, kMarkerText);
}

}  // namespace

std::string CesiumBuildFolder() {
    if (const char* setting = std::getenv("DUVOVO_CESIUM_DIR"); setting && *setting)
        return HasCesium(setting) ? setting : "";
    const fs::path installed = ExecutableFolder() / ".." / "share" / "duvovo" / "cesium";
    if (HasCesium(installed)) return installed.lexically_normal().string();
#ifdef DUVOVO_SOURCE_CESIUM
    if (HasCesium(DUVOVO_SOURCE_CESIUM)) return DUVOVO_SOURCE_CESIUM;
#endif
    return "";
}

std::unique_ptr<CGlobePage> CGlobePage::Open(const std::string& folder, std::string* reason) {
    fs::path target = fs::path(folder).lexically_normal();
    if (target.has_filename() == false) target = target.parent_path();  // "out/page/"
    if (target.empty() || target.filename() == "." || target.filename() == "..") {
        *reason = "name a folder for the page";
        return nullptr;
    }
    if (Inspect(target, reason) == TargetState::Refused) return nullptr;
    const std::string cesium = CesiumBuildFolder();
    if (cesium.empty()) {
        *reason = "CesiumJS is not installed (make deps installs it, or set DUVOVO_CESIUM_DIR)";
        return nullptr;
    }
    const fs::path temporary = TemporaryFolder(fs::absolute(target));
    RemoveLeftovers(temporary.parent_path());
    if (::mkdir(temporary.c_str(), 0777) != 0) {
        *reason = std::strerror(errno);
        return nullptr;
    }
    // Held while the folder is made, so that no other process takes it for a leftover.
    const int lock = ::open(temporary.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    std::unique_ptr<CGlobePage> page(
        new CGlobePage(fs::absolute(target).string(), temporary.string(), lock));
    if (std::string failure = Fill(temporary, cesium); !failure.empty()) {
        *reason = failure;
        return nullptr;  // the page removes its folder
    }
    return page;
}

CGlobePage::~CGlobePage() {
    if (!replaced_) {
        std::error_code error;
        fs::remove_all(temporary_, error);
    }
    if (lock_ >= 0) ::close(lock_);
}

// The new folder takes the target's place in one step: a rename where there is none, an
// exchange with the old folder where there is, so a reader sees the old page or the new.
std::string CGlobePage::Replace() {
    std::string reason;
    switch (Inspect(target_, &reason)) {
    case TargetState::Refused:
        return reason;  // something else took the name meanwhile
    case TargetState::Absent:
        if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(),
                        RENAME_NOREPLACE) != 0)
            return std::strerror(errno);
        replaced_ = true;
        return "";
    case TargetState::Replaceable:
        break;
    }
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) != 0)
        return std::strerror(errno);
    replaced_ = true;
    std::error_code error;
    fs::remove_all(temporary_, error);  // now the old page
    return "";
}
