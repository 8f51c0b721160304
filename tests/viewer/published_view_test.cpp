/*
 * Checks that a view published by one thread is read whole and in order by another, and that each
 * change to the camera reaches View(). The first test uses CPublishedView directly, with views
 * whose five fields are equal so that a mixed one gives itself away. The second goes through
 * CSimViewer on a single thread.
 */
#include "viewer/PublishedView.h"
#include "viewer/SimViewer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

CameraView Uniform(double value) { return {value, value, value, value, value}; }

bool IsUniform(const CameraView& view) {
    return view.latitude == view.longitude && view.altitude == view.longitude &&
           view.tilt == view.longitude && view.heading == view.longitude;
}

// A reader on another thread never sees half of one view and half of the next, and the
// views it sees never go back.
TEST(PublishedView, a_reader_sees_whole_views_in_order) {
    constexpr int kViews = 200'000;
    // Starts with a uniform view as well, so a read before the first Publish passes the same
    // checks.
    CPublishedView published(Uniform(0));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 1; i <= kViews; ++i) published.Publish(Uniform(i));
        done = true;
    });
    int torn = 0, backwards = 0;
    double latest = 0;
    while (!done) {
        const CameraView view = published.Read();
        if (!IsUniform(view)) ++torn;
        // The reader may miss views or see one twice; only a smaller number than the last one read
        // counts as going back.
        if (view.longitude < latest) ++backwards;
        latest = view.longitude;
    }
    writer.join();
    EXPECT_EQ(0, torn);
    EXPECT_EQ(0, backwards);
    // After the join no Publish is outstanding, so the read must give the last view written.
    EXPECT_EQ(Uniform(kViews), published.Read());
}

// Every way the camera's view changes is what View() then shows.
TEST(PublishedView, the_camera_shows_every_change) {
    SimViewerOptions options;
    // Flights of zero frames land within the call, so no frame has to run between a change and its
    // check.
    options.flyFrames = 0;
    options.initialView = {1, 2, 3, 4, 5};
    CSimViewer viewer(options);
    IHostCamera* camera = viewer.Camera();
    EXPECT_EQ((CameraView{1, 2, 3, 4, 5}), viewer.View());
    camera->SetPosition(10, 20, 30);
    EXPECT_EQ((CameraView{10, 20, 30, 4, 5}), viewer.View());
    camera->put_Tilt(40);
    camera->put_Heading(50);
    camera->put_Altitude(60);
    EXPECT_EQ((CameraView{10, 20, 60, 40, 50}), viewer.View());
    // The first value adds to tilt and the third to heading: 40 + 1 and 50 + 2. Each check builds
    // on the state left by the calls before it.
    camera->Turn(1, 0, 2);
    EXPECT_EQ((CameraView{10, 20, 60, 41, 52}), viewer.View());
    camera->FlyToPosition(11, 21, 31);
    EXPECT_EQ((CameraView{11, 21, 31, 41, 52}), viewer.View());
    camera->FlyTo(12, 22, 32, 42, 53);
    EXPECT_EQ((CameraView{12, 22, 32, 42, 53}), viewer.View());
    viewer.PlaceCamera({7, 8, 9, 10, 11});
    EXPECT_EQ((CameraView{7, 8, 9, 10, 11}), viewer.View());
}

}  // namespace
