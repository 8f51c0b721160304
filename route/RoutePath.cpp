#include "route/RoutePath.h"

#include "platform/Automation.h"
#include "platform/CodePage.h"

std::optional<std::string> CheckedRoutePath(BSTR path, RouteFileProblem* problem) {
    const UINT length = SysStringLen(path);
    if (length == 0 || length > static_cast<UINT>(INT32_MAX)) {
        ReportSystemError(problem, ERROR_INVALID_NAME);
        return std::nullopt;
    }
    // UTF-8 whatever the system's code page: the file's bytes are the same everywhere, and
    // the file itself is opened by its UTF-16 path.
    const int units = static_cast<int>(length);
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, path, units, nullptr, 0,
                                          nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes == 0 || WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, path, units, utf8.data(),
                                          bytes, nullptr, nullptr) != bytes) {
        ReportSystemError(problem, ERROR_NO_UNICODE_TRANSLATION);
        return std::nullopt;
    }
    if (utf8.find('\0') != std::string::npos) {
        ReportSystemError(problem, ERROR_INVALID_NAME);
        return std::nullopt;
    }
    return utf8;
}

std::string RouteNameOf(std::string_view path) {
    const size_t separator = path.find_last_of("/\\");
    std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    // Characters, not bytes: step back over UTF-8 continuation bytes.
    size_t end = name.size();
    for (int dropped = 0; dropped < 4; ++dropped) {
        if (end == 0) return std::string(name);
        do --end;
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80);
    }
    return std::string(name.substr(0, end));
}
