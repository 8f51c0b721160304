// The registry store's text, as any file named as the store may hold it: parsing never
// fails unsafely, and what parses is written back to a text that parses to the same.
#include "platform/RegistryText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<RegistryKey> parsed = ParseRegistryText(text);
    if (!parsed) return 0;
    const std::string written = RegistryText(*parsed);
    const std::optional<RegistryKey> again = ParseRegistryText(written);
    if (!again || RegistryText(*again) != written) std::abort();
    return 0;
}
