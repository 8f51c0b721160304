// The host's main window: created with a title, destroyed with the object, and its posted
// messages read back as the host's message loop would read them.
#pragma once

#include "host/HostContract.h"
#include "platform/Window.h"
#include "viewer/ViewerApi.h"

#include <string>
#include <string_view>
#include <vector>

class DAVIEWER_API CHostWindow {
public:
    // Throws std::bad_alloc when the window cannot be created.
    explicit CHostWindow(std::u16string_view title);
    ~CHostWindow();
    CHostWindow(const CHostWindow&) = delete;
    CHostWindow& operator=(const CHostWindow&) = delete;

    HWND Handle() const { return handle_; }
    const std::u16string& Title() const { return title_; }

    // Removes every message posted to the window so far and returns them, oldest first.
    std::vector<MSG> TakeMessages();

private:
    std::u16string title_;
    HWND handle_;
};
