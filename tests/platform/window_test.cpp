/*
 * Checks the window table and the message queues behind the window functions. A window is created,
 * found by title or class, and destroyed, after which its handle stays dead; messages posted to it
 * wait in order until a peek takes them out. The table is shared between tests, so windows are
 * held by ScopedWindow, which removes them at the end of the test. The last tests read across
 * windows and across posting threads.
 */
#include "support/ComTestSupport.h"

#include "platform/Timer.h"
#include "platform/Window.h"

#include <thread>
#include <vector>

namespace {

// A window for one test, destroyed at its end so that later tests see a clean table.
class ScopedWindow {
public:
    explicit ScopedWindow(LPCWSTR title, LPCWSTR className = nullptr)
        : handle_(CreateHostWindow(title, className)) {}
    // Harmless after a test has destroyed the window itself: a second DestroyWindow on a dead
    // handle just returns false.
    ~ScopedWindow() { DestroyWindow(handle_); }
    // A copy would destroy the same window a second time.
    ScopedWindow(const ScopedWindow&) = delete;
    ScopedWindow& operator=(const ScopedWindow&) = delete;
    HWND get() const { return handle_; }

private:
    HWND handle_;
};

TEST(FindWindowW, finds_the_first_window_created_with_exactly_that_title) {
    ScopedWindow first(u"Orvelle Voyager");
    ScopedWindow second(u"Orvelle Voyager");
    ScopedWindow other(u"Orvelle Lumen");
    ASSERT_NE(nullptr, first.get());
    ASSERT_NE(first.get(), second.get());

    EXPECT_EQ(first.get(), FindWindowW(nullptr, u"Orvelle Voyager"));
    EXPECT_EQ(other.get(), FindWindowW(nullptr, u"Orvelle Lumen"));
    // A prefix, another case and a trailing space all miss, because the title is compared whole
    // and exactly.
    EXPECT_EQ(nullptr, FindWindowW(nullptr, u"Orvelle"));
    EXPECT_EQ(nullptr, FindWindowW(nullptr, u"orvelle voyager"));
    EXPECT_EQ(nullptr, FindWindowW(nullptr, u"Orvelle Voyager "));

    DestroyWindow(first.get());
    // The search goes on to the next window in order of creation once the first has gone.
    EXPECT_EQ(second.get(), FindWindowW(nullptr, u"Orvelle Voyager"));
}

TEST(FindWindowW, matches_a_class_name_only_when_one_is_given) {
    ScopedWindow plain(u"Globe");
    ScopedWindow classed(u"Globe", u"GlobeFrame");
    // Both windows match by title alone, and the one created earlier wins although the other has a
    // class.
    EXPECT_EQ(plain.get(), FindWindowW(nullptr, u"Globe"));
    EXPECT_EQ(classed.get(), FindWindowW(u"GlobeFrame", u"Globe"));
    // A null title leaves the class as the only condition; when both are given, both must match.
    EXPECT_EQ(classed.get(), FindWindowW(u"GlobeFrame", nullptr));
    EXPECT_EQ(nullptr, FindWindowW(u"OtherFrame", u"Globe"));
}

TEST(DestroyWindow, invalidates_the_handle_for_good) {
    HWND window = CreateHostWindow(u"Short-lived");
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(PostMessageW(window, WM_USER, 0, 0));
    EXPECT_TRUE(DestroyWindow(window));

    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_FALSE(PostMessageW(window, WM_USER, 0, 0));
    MSG msg{};
    // The message posted above was not read before the window was destroyed, and it went with the
    // window.
    EXPECT_FALSE(PeekMessageW(&msg, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(nullptr, FindWindowW(nullptr, u"Short-lived"));
    // A new window never gets the old handle back.
    ScopedWindow next(u"Short-lived");
    EXPECT_NE(window, next.get());
}

// Windows would take a null window to mean the calling thread's own queue; here the post fails.
TEST(PostMessageW, refuses_a_null_window) { EXPECT_FALSE(PostMessageW(nullptr, WM_USER, 0, 0)); }

TEST(PeekMessageW, reads_a_window_queue_in_posting_order) {
    ScopedWindow window(u"Queue");
    // Installed for the two posts only. The clock is gone again before the reads, so the times
    // 4242 and 4243 must have been stamped at posting.
    ManualClockInstall(4242);
    ASSERT_TRUE(PostMessageW(window.get(), WM_USER + 2, 2, 0));
    ManualClockAdvance(1);
    ASSERT_TRUE(PostMessageW(window.get(), WM_USER + 7, 70, -7));
    ManualClockUninstall();

    MSG msg{};
    // A range of 0 to 0 means no filter, not message number 0.
    ASSERT_TRUE(PeekMessageW(&msg, window.get(), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(WM_USER + 2, msg.message) << "PM_NOREMOVE leaves the message queued";
    ASSERT_TRUE(PeekMessageW(&msg, window.get(), 0, 0, PM_REMOVE));
    EXPECT_EQ(window.get(), msg.hwnd);
    EXPECT_EQ(WM_USER + 2, msg.message);
    EXPECT_EQ(2u, msg.wParam);
    EXPECT_EQ(0, msg.lParam);
    EXPECT_EQ(4242u, msg.time);
    ASSERT_TRUE(PeekMessageW(&msg, window.get(), 0, 0, PM_REMOVE));
    EXPECT_EQ(WM_USER + 7, msg.message);
    EXPECT_EQ(70u, msg.wParam);
    EXPECT_EQ(-7, msg.lParam);
    EXPECT_EQ(4243u, msg.time);
    EXPECT_FALSE(PeekMessageW(&msg, window.get(), 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageW(nullptr, window.get(), 0, 0, PM_REMOVE));
}

TEST(PeekMessageW, filters_on_an_inclusive_range_of_message_numbers) {
    ScopedWindow window(u"Filtered");
    for (UINT message : {100u, 200u, 300u}) PostMessageW(window.get(), message, 0, 0);
    MSG msg{};
    // None of 100, 200 and 300 lies within 201 to 299, so nothing is taken. The next call skips
    // 100 and takes 200, and the last one finds 100 still queued.
    EXPECT_FALSE(PeekMessageW(&msg, window.get(), 201, 299, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, window.get(), 200, 300, PM_REMOVE));
    EXPECT_EQ(200u, msg.message) << "the oldest accepted message, not the oldest overall";
    ASSERT_TRUE(PeekMessageW(&msg, window.get(), 300, 300, PM_REMOVE));
    EXPECT_EQ(300u, msg.message);
    ASSERT_TRUE(PeekMessageW(&msg, window.get(), 0, 0, PM_REMOVE));
    EXPECT_EQ(100u, msg.message);
}

TEST(PeekMessageW, without_a_window_reads_every_window_in_posting_order) {
    ScopedWindow a(u"A");
    ScopedWindow b(u"B");
    // Posted alternately on purpose: reading one window after the other would give 1, 3, 2 or 2,
    // 1, 3 instead of 1, 2, 3.
    PostMessageW(b.get(), 1, 0, 0);
    PostMessageW(a.get(), 2, 0, 0);
    PostMessageW(b.get(), 3, 0, 0);
    std::vector<std::pair<HWND, UINT>> read;
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) read.emplace_back(msg.hwnd, msg.message);
    const std::vector<std::pair<HWND, UINT>> expected = {{b.get(), 1}, {a.get(), 2}, {b.get(), 3}};
    EXPECT_EQ(expected, read);
}

TEST(PeekMessageW, receives_every_message_posted_from_other_threads_once) {
    ScopedWindow window(u"Busy");
    constexpr int kThreads = 4;
    constexpr WPARAM kPerThread = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            // The message number tells which thread posted, and wParam counts that thread's posts
            // from 0.
            for (WPARAM i = 0; i < kPerThread; ++i)
                PostMessageW(window.get(), WM_USER + static_cast<UINT>(t), i, 0);
        });
    // Holds the wParam due next from each poster, so a lost, repeated or overtaken message shows
    // as a mismatch. No order is expected between different posters.
    std::vector<WPARAM> next(kThreads, 0);
    size_t received = 0;
    // Bounded: stops after a generous number of empty reads.
    for (int idle = 0; received < kThreads * kPerThread && idle < 100000; ++idle) {
        MSG msg{};
        if (!PeekMessageW(&msg, window.get(), 0, 0, PM_REMOVE)) {
            std::this_thread::yield();
            continue;
        }
        const size_t poster = msg.message - WM_USER;
        // Guards the index below. A number under WM_USER would wrap to a huge unsigned value and
        // be caught here as well.
        ASSERT_LT(poster, next.size());
        EXPECT_EQ(next[poster], msg.wParam) << "each poster's messages arrive in order";
        next[poster] = msg.wParam + 1;
        ++received;
        // Starts the count again, so the limit applies to empty reads in a row and not to the
        // total.
        idle = 0;
    }
    for (std::thread& poster : posters) poster.join();
    EXPECT_EQ(kThreads * kPerThread, received);
}

}  // namespace
