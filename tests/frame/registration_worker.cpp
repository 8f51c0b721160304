// Registers and unregisters a module over and over for a while, as installers running at
// once would.
//
//     registration_worker MODULE MILLISECONDS SEED
//
// Chooses each operation at random from SEED and prints one line per operation:
// "register|unregister BEGIN END STATUS", the times in nanoseconds of the monotonic clock
// (the same in every process) taken just before the call and just after it. Stops at the
// first operation that ends after MILLISECONDS; exits with 0 when every operation succeeded.
#include "platform/Utf8Text.h"
#include "platform/Library.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

namespace {

using EntryPoint = HRESULT (*)();

long long Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: registration_worker MODULE MILLISECONDS SEED\n");
        return 2;
    }
    const HMODULE module = LoadLibraryW(Utf16FromUtf8(argv[1]).c_str());
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 2;
    }
    const auto doRegister =
        reinterpret_cast<EntryPoint>(GetProcAddress(module, "DllRegisterServer"));
    const auto doUnregister =
        reinterpret_cast<EntryPoint>(GetProcAddress(module, "DllUnregisterServer"));
    if (doRegister == nullptr || doUnregister == nullptr) return 2;
    const long long end = Now() + std::atoll(argv[2]) * 1'000'000LL;
    std::minstd_rand random(static_cast<unsigned>(std::atoi(argv[3])));
    bool allSucceeded = true;
    for (long long finished = 0; finished < end;) {
        const bool registering = random() % 2 == 0;
        const long long begin = Now();
        const HRESULT hr = registering ? doRegister() : doUnregister();
        finished = Now();
        std::printf("%s %lld %lld 0x%08X\n", registering ? "register" : "unregister", begin,
                    finished, static_cast<unsigned>(hr));
        allSucceeded = allSucceeded && hr == S_OK;
    }
    FreeLibrary(module);
    return allSucceeded ? 0 : 1;
}
