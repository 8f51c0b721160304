/*
 * Checks the window a CSimViewer puts up: under its default title, under another title, left out
 * altogether, and destroyed along with the viewer. The tests that post do so through a shared
 * helper which finds the window by title alone, and they then look at what TakeMessages hands
 * back.
 */
#include "support/ComTestSupport.h"
#include "viewer/SimViewer.h"

#include <optional>
#include <string>

namespace {

// Passing std::nullopt asks for no window at all, which differs from leaving the options at their
// default title.
SimViewerOptions Titled(std::optional<std::u16string> title) {
    SimViewerOptions options;
    options.windowTitle = std::move(title);
    return options;
}

// What the component does at the end of a path flight.
void PostEndOfFlight() {
    // The second title is tried only when the first finds nothing; with neither window present no
    // message is posted.
    HWND window = FindWindowW(nullptr, u"Orvelle Voyager");
    if (window == nullptr) window = FindWindowW(nullptr, u"Orvelle Lumen");
    if (window != nullptr) PostMessageW(window, WM_USER + 2, 2, 0);
}

TEST(SimViewerWindow, is_titled_Orvelle_Voyager_by_default_and_hands_back_its_messages) {
    CSimViewer viewer;
    ASSERT_NE(nullptr, viewer.MainWindow());
    EXPECT_EQ(viewer.MainWindow(), FindWindowW(nullptr, u"Orvelle Voyager"));
    PostEndOfFlight();
    // WM_USER is 0x400, so the posted WM_USER + 2 comes back as the 1026 expected below.
    const std::vector<MSG> messages = viewer.TakeMessages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(viewer.MainWindow(), messages[0].hwnd);
    EXPECT_EQ(1026u, messages[0].message);
    EXPECT_EQ(2u, messages[0].wParam);
    EXPECT_EQ(0, messages[0].lParam);
    EXPECT_TRUE(viewer.TakeMessages().empty()) << "taken messages leave the queue";
}

TEST(SimViewerWindow, may_carry_another_title) {
    CSimViewer viewer(Titled(u"Orvelle Lumen"));
    EXPECT_EQ(nullptr, FindWindowW(nullptr, u"Orvelle Voyager"));
    EXPECT_EQ(viewer.MainWindow(), FindWindowW(nullptr, u"Orvelle Lumen"));
    PostEndOfFlight();
    EXPECT_EQ(1u, viewer.TakeMessages().size());
}

TEST(SimViewerWindow, may_be_left_out_and_then_no_message_is_posted) {
    CSimViewer viewer(Titled(std::nullopt));
    EXPECT_EQ(nullptr, viewer.MainWindow());
    EXPECT_EQ(nullptr, FindWindowW(nullptr, u"Orvelle Voyager"));
    EXPECT_EQ(nullptr, FindWindowW(nullptr, u"Orvelle Lumen"));
    PostEndOfFlight();
    EXPECT_TRUE(viewer.TakeMessages().empty());
    // A null window filter covers the messages of the whole thread, so one posted to no window
    // would show up here too.
    MSG msg{};
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "nothing went anywhere";
}

TEST(SimViewerWindow, goes_away_with_the_viewer) {
    // Kept outside the inner scope, because the handle is tested after the viewer is destroyed.
    HWND window = nullptr;
    {
        CSimViewer viewer;
        window = viewer.MainWindow();
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, FindWindowW(nullptr, u"Orvelle Voyager"));
}

}  // namespace
