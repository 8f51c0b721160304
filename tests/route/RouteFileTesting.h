// Helpers for the route file suites: paths as BSTRs, whole-file reads and writes, a route's
// complete state for comparisons, and a fixture with a route and a folder of its own.
#pragma once

#include "support/ComTestSupport.h"
#include "support/TempFolder.h"

#include "platform/ComBstr.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A BSTR path for the route's file operations.
inline CComBSTR PathBstr(const std::string& utf8) { return CComBSTR::FromUtf8(utf8); }

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool SameRecord(const FlyPoint3D& a, const FlyPoint3D& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Everything a route holds, read through its interface.
struct CRouteState {
    LONG mode = -1;
    std::vector<FlyPoint3D> points;
    FlyPoint3D flyPoint{};
    double timeInterval = -1;

    bool operator==(const CRouteState& other) const {
        if (mode != other.mode || points.size() != other.points.size() ||
            !SameRecord(flyPoint, other.flyPoint) ||
            std::memcmp(&timeInterval, &other.timeInterval, sizeof timeInterval) != 0)
            return false;
        for (size_t i = 0; i < points.size(); ++i)
            if (!SameRecord(points[i], other.points[i])) return false;
        return true;
    }
};

inline CRouteState StateOf(IFlyRoute* route) {
    CRouteState state;
    route->get_Mode(&state.mode);
    LONG count = 0;
    route->get_PointCount(&count);
    state.points.resize(static_cast<size_t>(count));
    for (LONG i = 0; i < count; ++i) route->GetPoint(i, &state.points[static_cast<size_t>(i)]);
    route->get_FlyPoint(&state.flyPoint);
    route->get_TimeInterval(&state.timeInterval);
    return state;
}

inline FlyPoint3D Record(double longitude, double latitude, double altitude, double tilt,
                         double heading, double reserved, double speed) {
    return {longitude, latitude, altitude, tilt, heading, reserved, speed};
}

class RouteFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Exists());
        ASSERT_TRUE(route);
    }

    HRESULT Save(const std::string& path) { return route->SaveToFile(PathBstr(path)); }
    HRESULT Load(const std::string& path) { return route->LoadFromFile(PathBstr(path)); }
    // Writes the text to a file of the folder and loads it.
    HRESULT LoadText(std::string_view text, const char* name = "route.xml") {
        WriteBytes(folder / name, text);
        return Load(folder / name);
    }

    // A route with something in every field, to show what a load keeps or replaces.
    void FillRoute() {
        route->put_Mode(FMD_SlideFly);
        route->AddPoint(Record(1, 2, 3, 4, 5, 6, 7));
        route->AddPoint(Record(8, 9, 10, 11, 12, 13, 14));
        route->put_FlyPoint(Record(15, 16, 17, 18, 19, 20, 21));
        route->put_TimeInterval(3.5);
    }

    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    CTempFolder folder;
    ComPtr<IFlyRoute> route = CreateComponent<IFlyRoute>(CLSID_FlyRoute);
};
