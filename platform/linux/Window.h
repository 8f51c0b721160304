// The host's top-level windows and their posted-message queues, with Win32 names. There is
// no drawing and no window procedure: a window is a title, an optional class name and a
// queue that PostMessageW fills and PeekMessageW reads (windows are made by CreateHostWindow,
// WindowCreation.h). Every call is safe on any thread.
#pragma once

#include "platform/WinTypes.h"

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;  // timeGetTime when posted
};

inline constexpr UINT PM_NOREMOVE = 0;
inline constexpr UINT PM_REMOVE = 1;

// Removes the window and discards its queued messages; FALSE for an unknown handle.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

// The first created window whose title equals windowName exactly and, when className is
// not null, whose class name equals className. A null windowName matches every title.
// Null when none matches.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);

// Appends to the window's queue; FALSE for a null or unknown window.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The oldest posted message of the window (of every window of the process when window is
// null) whose number lies in [filterMin, filterMax]; 0 and 0 accept every message. TRUE and
// *msg filled when there is one, removed from the queue with PM_REMOVE; FALSE otherwise,
// and for a null msg or an unknown window.
BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);

// Our additions once declared here, kept reachable for code written before they had headers
// of their own. The component includes them itself and builds with DAPLATFORM_SURFACE_ONLY,
// so a Windows build can put the system's header in this one's place.
#ifndef DAPLATFORM_SURFACE_ONLY
#include "platform/WindowCreation.h"
#endif
