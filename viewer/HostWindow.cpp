/*
 * Ties a window's life to the object: a failed creation throws, so the destructor has a real
 * handle, and a non-blocking loop drains the messages.
 */
#include "viewer/HostWindow.h"

#include "platform/WindowCreation.h"

#include <new>

CHostWindow::CHostWindow(std::u16string_view title)
    : title_(title), handle_(CreateHostWindow(title_.c_str())) {
    if (handle_ == nullptr) throw std::bad_alloc();
}

CHostWindow::~CHostWindow() { DestroyWindow(handle_); }

std::vector<MSG> CHostWindow::TakeMessages() {
    std::vector<MSG> messages;
    MSG msg{};
    while (PeekMessageW(&msg, handle_, 0, 0, PM_REMOVE)) messages.push_back(msg);
    return messages;
}
