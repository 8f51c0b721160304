#include "route/RoutePath.h"

#include "platform/Automation.h"
#include "platform/CodePage.h"

std::optional<std::string> FileSystemPath(BSTR path) {
    const UINT length = SysStringLen(path);
    if (length == 0 || length > static_cast<UINT>(INT32_MAX)) return std::nullopt;
    const int units = static_cast<int>(length);
    const int bytes = WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, path, units, nullptr, 0,
                                          nullptr, nullptr);
    if (bytes == 0) return std::nullopt;
    std::string narrow(static_cast<size_t>(bytes), '\0');
    if (WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, path, units, narrow.data(), bytes,
                            nullptr, nullptr) != bytes)
        return std::nullopt;
    if (narrow.find('\0') != std::string::npos) return std::nullopt;
    return narrow;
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
