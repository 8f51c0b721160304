// Paths the user names, as the platform's UTF-16 file calls take them and as messages show
// them.
#pragma once

#include <optional>
#include <string>

// The path exactly as UTF-16, or nothing when its bytes are not UTF-8: a converted
// stand-in would name another file.
std::optional<std::u16string> ExactUtf16(const std::string& path);

// The path for a message, its bytes outside printable ASCII written as \xNN.
std::string Printable(const std::string& path);
