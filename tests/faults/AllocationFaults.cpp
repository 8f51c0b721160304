/*
 * Replaces the global operators new and delete, so that one chosen allocation fails and the blocks
 * still held are counted. The forms of new end in Allocate or AllocateAligned, which ask
 * ShouldFail first, and the forms of delete end in Release. FailAllocation arms the countdown that
 * the threads share; a CSparedAllocations object takes its own thread out of it. The stack of the
 * failed allocation is kept, so that FailedAllocationWasIn can look for a library in it
 * afterwards.
 */
#include "AllocationFaults.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> gCountdown{0};  // allocations until the one that fails; 0: none fails
// Includes the allocation that fails, but not the spared ones.
std::atomic<int64_t> gSinceArmed{0};
std::atomic<bool> gFailed{false};
// FailAllocation does not reset this, so a leak shows as a difference between two readings.
std::atomic<int64_t> gHeld{0};
// Where the failed allocation was made from (backtrace allocates nothing once loaded).
void* gFailedAt[32];
// Not atomic: the thread whose allocation fails writes the frames before its release store to
// gFailed, and readers check that flag first.
int gFailedFrames = 0;

// A depth for each thread rather than a flag, so that spared scopes can nest.
thread_local int tSpared = 0;

// After a successful exchange `left` still holds the old count. Armed with 3, the first two calls
// see 3 and 2 and pass, the third sees 1 and fails, and later ones see 0 and skip the loop.
bool ShouldFail() {
    if (tSpared > 0) return false;
    gSinceArmed.fetch_add(1, std::memory_order_relaxed);
    int64_t left = gCountdown.load(std::memory_order_relaxed);
    // Exactly one allocation takes the count from 1 to 0, whichever thread makes it.
    while (left > 0 &&
           !gCountdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
    }
    if (left != 1) return false;
    gFailedFrames = backtrace(gFailedAt, 32);
    gFailed.store(true, std::memory_order_release);
    return true;
}

void* Allocate(std::size_t size) noexcept {
    if (ShouldFail()) return nullptr;
    // malloc may answer null for 0 bytes, which would look like a failure.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr) gHeld.fetch_add(1, std::memory_order_relaxed);
    return block;
}

// For a type aligned beyond what malloc gives (one kept on cache lines of its own).
void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    if (ShouldFail()) return nullptr;
    const auto align = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc wants: 100 bytes aligned to 64
    // become 128.
    const std::size_t rounded = size == 0 ? align : (size + align - 1) / align * align;
    void* block = std::aligned_alloc(align, rounded);
    if (block != nullptr) gHeld.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    void* block = AllocateAligned(size, alignment);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void Release(void* block) noexcept {
    // Deleting null must not lower the count, since no block was counted for it.
    if (block == nullptr) return;
    gHeld.fetch_sub(1, std::memory_order_relaxed);
    std::free(block);
}

}  // namespace

bool FailedAllocationWasIn(const char* library) {
    if (!gFailed.load(std::memory_order_acquire)) return false;
    for (int i = 0; i < gFailedFrames; ++i) {
        Dl_info info{};
        // Any frame on the stack will do, so an allocation made by the standard library on behalf
        // of `library` counts too.
        if (dladdr(gFailedAt[i], &info) != 0 && info.dli_fname != nullptr &&
            std::strstr(info.dli_fname, library) != nullptr)
            return true;
    }
    return false;
}

void FailAllocation(int64_t nth) {
    // Loads what backtrace needs now, so that it allocates nothing when an allocation fails.
    static const int kWarm = [] {
        void* frames[1];
        return backtrace(frames, 1);
    }();
    (void)kWarm;
    gFailed.store(false);
    gSinceArmed.store(0);
    // Set last, so that the flag and the count are cleared before the new countdown can choose an
    // allocation.
    gCountdown.store(nth < 0 ? 0 : nth);
}

bool AllocationFailed() { return gFailed.load(); }
int64_t AllocationsSinceArmed() { return gSinceArmed.load(); }
int64_t BlocksHeld() { return gHeld.load(); }

void* operator new(std::size_t size) {
    void* block = Allocate(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
void* operator new[](std::size_t size) {
    void* block = Allocate(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }

void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
// free needs neither size nor alignment and takes blocks from malloc and aligned_alloc alike, so
// these forms share Release.
void operator delete(void* block, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(block);
}

// The depth is thread-local, so the object must be destroyed on the thread that made it.
CSparedAllocations::CSparedAllocations() { ++tSpared; }
CSparedAllocations::~CSparedAllocations() { --tSpared; }

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DUVOVO_LEAK_CHECKED 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define DUVOVO_LEAK_CHECKED 1
#endif

#ifdef DUVOVO_LEAK_CHECKED
// TinyXML is not safe against exceptions: an allocation failing inside its parser loses the
// nodes it was building. Those leaks are the library's; the suite checks every other.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    // LeakSanitizer calls this hook by name and drops leaks whose stack matches the pattern.
    return "leak:libtinyxml.so\n";
}
#endif
