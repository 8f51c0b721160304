#include "platform/Window.h"

#include "platform/Timer.h"
#include "platform/WindowCreation.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

struct PostedMessage {
    MSG msg;
    uint64_t order;  // across every queue, so "any window" reads in posting order
};

struct HostWindow {
    HWND handle;
    std::u16string title;
    std::u16string className;
    bool hasClass;
    std::deque<PostedMessage> queue;
};

struct WindowTable {
    std::mutex lock;
    std::vector<HostWindow> windows;  // in creation order
    uintptr_t nextHandle = 0x10010;
    uint64_t nextOrder = 0;
};

WindowTable& Windows() {
    static WindowTable table;
    return table;
}

// Called with the table lock held.
HostWindow* Find(WindowTable& table, HWND handle) {
    if (handle == nullptr) return nullptr;
    for (HostWindow& window : table.windows)
        if (window.handle == handle) return &window;
    return nullptr;
}

bool Accepts(UINT message, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0) return true;
    return message >= filterMin && message <= filterMax;
}

// The oldest accepted message of one queue, or end.
std::deque<PostedMessage>::iterator OldestAccepted(HostWindow& window, UINT filterMin,
                                                   UINT filterMax) {
    return std::find_if(window.queue.begin(), window.queue.end(), [&](const PostedMessage& posted) {
        return Accepts(posted.msg.message, filterMin, filterMax);
    });
}

}  // namespace

HWND CreateHostWindow(LPCWSTR title, LPCWSTR className) {
    WindowTable& table = Windows();
    try {
        HostWindow window{nullptr,
                          title == nullptr ? u"" : title,
                          className == nullptr ? u"" : className,
                          className != nullptr,
                          {}};
        std::lock_guard<std::mutex> guard(table.lock);
        // Spaced like real handles; a handle is an identity, never dereferenced.
        window.handle = reinterpret_cast<HWND>(table.nextHandle);
        table.nextHandle += 0x10;
        table.windows.push_back(std::move(window));
        return table.windows.back().handle;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

BOOL DestroyWindow(HWND handle) {
    WindowTable& table = Windows();
    std::deque<PostedMessage> discarded;  // freed outside the lock
    std::lock_guard<std::mutex> guard(table.lock);
    for (auto it = table.windows.begin(); it != table.windows.end(); ++it) {
        if (it->handle != handle) continue;
        discarded.swap(it->queue);
        table.windows.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL IsWindow(HWND handle) {
    WindowTable& table = Windows();
    std::lock_guard<std::mutex> guard(table.lock);
    return Find(table, handle) != nullptr ? TRUE : FALSE;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    WindowTable& table = Windows();
    std::lock_guard<std::mutex> guard(table.lock);
    for (const HostWindow& window : table.windows) {
        if (windowName != nullptr && window.title != windowName) continue;
        if (className != nullptr && (!window.hasClass || window.className != className)) continue;
        return window.handle;
    }
    return nullptr;
}

BOOL PostMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    const DWORD now = timeGetTime();
    WindowTable& table = Windows();
    std::lock_guard<std::mutex> guard(table.lock);
    HostWindow* window = Find(table, handle);
    if (window == nullptr) return FALSE;
    try {
        window->queue.push_back({{handle, message, wParam, lParam, now}, table.nextOrder});
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    ++table.nextOrder;
    return TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND handle, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (msg == nullptr) return FALSE;
    WindowTable& table = Windows();
    std::lock_guard<std::mutex> guard(table.lock);
    HostWindow* owner = nullptr;
    std::deque<PostedMessage>::iterator found;
    if (handle != nullptr) {
        owner = Find(table, handle);
        if (owner == nullptr) return FALSE;
        found = OldestAccepted(*owner, filterMin, filterMax);
        if (found == owner->queue.end()) return FALSE;
    } else {
        for (HostWindow& window : table.windows) {
            auto candidate = OldestAccepted(window, filterMin, filterMax);
            if (candidate == window.queue.end()) continue;
            if (owner == nullptr || candidate->order < found->order) {
                owner = &window;
                found = candidate;
            }
        }
        if (owner == nullptr) return FALSE;
    }
    *msg = found->msg;
    if ((removeFlags & PM_REMOVE) != 0) owner->queue.erase(found);
    return TRUE;
}
