// Creation as a host does it: CLSIDFromProgID and CoCreateInstance of a route, with the
// shared library registered in a store of its own and already loaded (a warm process).
// The reference is direct creation, the module's class factory asked for the same object,
// timed in blocks of both in turn in one loop. Reports us_by_progid, us_direct and
// progid_per_direct. Each first warms up for a while, so that the store written at the
// start is no longer new (a new one is read again on every lookup for a tick of the file
// system's clock).
#include "DADuvovo.h"
#include "platform/Library.h"
#include "platform/RegistryStore.h"
#include "platform/Utf8Text.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;
using EntryPoint = HRESULT (*)();
using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);

// The module registered in a temporary store, loaded for the program's life.
class CRegisteredModule {
public:
    CRegisteredModule() {
        setenv(kRegistryStoreVariable, (folder_ / "registry.txt").c_str(), 1);
        module_ = LoadLibraryW(Utf16FromUtf8(DADUVOVO_LIBRARY).c_str());
        if (module_ == nullptr) throw std::runtime_error("cannot load the module");
        const auto doRegister =
            reinterpret_cast<EntryPoint>(GetProcAddress(module_, "DllRegisterServer"));
        getClassObject_ =
            reinterpret_cast<GetClassObject>(GetProcAddress(module_, "DllGetClassObject"));
        if (doRegister == nullptr || getClassObject_ == nullptr || doRegister() != S_OK)
            throw std::runtime_error("cannot register the module");
    }

    void CreateByProgId() const {
        CLSID clsid{};
        IFlyRoute* route = nullptr;
        if (FAILED(CLSIDFromProgID(u"DADuvovo.FlyRoute", &clsid)) ||
            FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IFlyRoute,
                                    reinterpret_cast<void**>(&route))))
            throw std::runtime_error("creation by ProgID failed");
        route->Release();
    }

    void CreateDirectly() const {
        IClassFactory* factory = nullptr;
        IFlyRoute* route = nullptr;
        if (FAILED(getClassObject_(CLSID_FlyRoute, IID_IClassFactory,
                                   reinterpret_cast<void**>(&factory))))
            throw std::runtime_error("no class factory");
        const HRESULT hr =
            factory->CreateInstance(nullptr, IID_IFlyRoute, reinterpret_cast<void**>(&route));
        factory->Release();
        if (FAILED(hr)) throw std::runtime_error("direct creation failed");
        route->Release();
    }

private:
    CTempFolder folder_;
    HMODULE module_ = nullptr;
    GetClassObject getClassObject_ = nullptr;
};

CRegisteredModule& Module() {
    static CRegisteredModule module;
    return module;
}

void ByProgId(benchmark::State& state) {
    const CRegisteredModule& module = Module();
    for (auto _ : state) module.CreateByProgId();
}
BENCHMARK(ByProgId)->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);

void Direct(benchmark::State& state) {
    const CRegisteredModule& module = Module();
    for (auto _ : state) module.CreateDirectly();
}
BENCHMARK(Direct)->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);

// Blocks of each in turn, so that both see the same machine conditions.
void ProgIdRatio(benchmark::State& state) {
    const CRegisteredModule& module = Module();
    constexpr int kBlock = 100;
    Clock::duration progIdTime{}, directTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kBlock; ++i) module.CreateByProgId();
        const auto t1 = Clock::now();
        for (int i = 0; i < kBlock; ++i) module.CreateDirectly();
        const auto t2 = Clock::now();
        progIdTime += t1 - t0;
        directTime += t2 - t1;
    }
    const double calls = static_cast<double>(state.iterations()) * kBlock;
    const double progIdUs = std::chrono::duration<double, std::micro>(progIdTime).count() / calls;
    const double directUs = std::chrono::duration<double, std::micro>(directTime).count() / calls;
    state.counters["us_by_progid"] = progIdUs;
    state.counters["us_direct"] = directUs;
    state.counters["progid_per_direct"] = progIdUs / directUs;
}
BENCHMARK(ProgIdRatio)->MinWarmUpTime(0.2)->MinTime(0.5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
