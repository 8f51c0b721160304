// Flies the installed simulated viewer's camera and reads its record; exit code 0 on success.
#include <viewer/SimViewer.h>

#include <cstdio>

int main() {
    SimViewerOptions options;
    options.flyFrames = 2;
    CSimViewer viewer(options);
    viewer.Camera()->FlyTo(114.0, 30.0, 1000.0, 60.0, 90.0);
    viewer.RunFrames(2);
    double longitude = 0.0, latitude = 0.0;
    viewer.Camera()->GetPosition(&longitude, &latitude, nullptr);
    std::printf("camera at %.1f %.1f after %u calls\n", longitude, latitude,
                static_cast<unsigned>(viewer.Calls().Total()));
    if (longitude != 114.0 || latitude != 30.0) return 1;
    return viewer.MainWindow() != nullptr && viewer.Calls().Total() == 2 ? 0 : 2;
}
