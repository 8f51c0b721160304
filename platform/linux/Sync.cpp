#include "platform/Sync.h"

#include "platform/KernelLock.h"
#include "platform/LastError.h"

#include <array>
#include <chrono>
#include <memory>
#include <new>
#include <span>
#include <thread>
#include <vector>

namespace {

// An event, or a thread whose end signals it. Changed under the kernel lock only.
struct KernelObject {
    enum class Kind { Event, Thread } kind;
    bool manualReset;
    bool signalled;
    DWORD exitCode = STILL_ACTIVE;
};
using ObjectRef = std::shared_ptr<KernelObject>;

// A handle is (generation << 32) | (slot + 1) * 4: never null, never INVALID_HANDLE_VALUE,
// and stale once its slot's generation has moved on.
struct Slot {
    ObjectRef object;
    uint32_t generation = 1;
};

struct HandleTable {
    std::vector<Slot> slots;
    std::vector<uint32_t> free;
};

HandleTable& Handles() {
    static auto* table = new HandleTable;  // never destroyed, as the kernel lock
    return *table;
}

HANDLE MakeHandle(size_t slot, uint32_t generation) {
    const uint64_t bits = (uint64_t{generation} << 32) | ((slot + 1) * 4);
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(bits));
}

// Called with the kernel lock held: the slot a handle names, or null.
Slot* SlotOf(HANDLE handle) {
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
    const auto low = static_cast<uint32_t>(bits);
    if (low == 0 || low % 4 != 0) return nullptr;
    HandleTable& table = Handles();
    const size_t index = low / 4 - 1;
    if (index >= table.slots.size()) return nullptr;
    Slot& slot = table.slots[index];
    if (!slot.object || slot.generation != static_cast<uint32_t>(bits >> 32)) return nullptr;
    return &slot;
}

// Called with the kernel lock held: the object, or null with ERROR_INVALID_HANDLE.
KernelObject* Resolve(HANDLE handle, KernelObject::Kind kind) {
    Slot* slot = SlotOf(handle);
    if (slot == nullptr || slot->object->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return slot->object.get();
}

// Called with the kernel lock held. Null when the table cannot grow.
HANDLE Insert(ObjectRef object) {
    constexpr size_t kMostSlots = (size_t{1} << 30) - 1;  // (slot + 1) * 4 fits 32 bits
    HandleTable& table = Handles();
    if (table.free.empty() && table.slots.size() >= kMostSlots) return nullptr;
    size_t index = 0;
    try {
        table.free.reserve(table.slots.size() + 1);  // so that closing never allocates
        if (table.free.empty()) {
            table.slots.emplace_back();
            index = table.slots.size() - 1;
        } else {
            index = table.free.back();
            table.free.pop_back();
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    table.slots[index].object = std::move(object);
    return MakeHandle(index, table.slots[index].generation);
}

// Called with the kernel lock held: whether the wait is satisfied, and which handle.
bool TryConsume(std::span<const ObjectRef> objects, bool waitAll, DWORD* index) {
    auto consume = [](KernelObject& object) {
        if (!object.manualReset) object.signalled = false;
    };
    if (waitAll) {
        for (const ObjectRef& object : objects)
            if (!object->signalled) return false;
        for (const ObjectRef& object : objects) consume(*object);
        *index = 0;
        return true;
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->signalled) {
            consume(*objects[i]);
            *index = static_cast<DWORD>(i);
            return true;
        }
    }
    return false;
}

DWORD HashedThreadId(std::thread::id id) {
    return static_cast<DWORD>(std::hash<std::thread::id>{}(id));
}

}  // namespace

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR) {
    ObjectRef object;
    try {
        object = std::make_shared<KernelObject>(
            KernelObject{KernelObject::Kind::Event, manualReset != FALSE, initialState != FALSE});
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    CMutexLock guard(KernelLock());
    const HANDLE handle = Insert(std::move(object));
    if (handle == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

BOOL SetEvent(HANDLE handle) {
    {
        CMutexLock guard(KernelLock());
        KernelObject* event = Resolve(handle, KernelObject::Kind::Event);
        if (event == nullptr) return FALSE;
        event->signalled = true;
        NotifyKernelChanged();
    }
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    CMutexLock guard(KernelLock());
    KernelObject* event = Resolve(handle, KernelObject::Kind::Event);
    if (event == nullptr) return FALSE;
    event->signalled = false;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    ObjectRef released;  // destroyed outside the lock
    CMutexLock guard(KernelLock());
    Slot* slot = SlotOf(handle);
    if (slot == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    released = std::move(slot->object);
    ++slot->generation;
    HandleTable& table = Handles();
    table.free.push_back(static_cast<uint32_t>(slot - table.slots.data()));  // reserved
    return TRUE;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // Room for the most a wait may name, so that a wait never fails for want of memory.
    std::array<ObjectRef, MAXIMUM_WAIT_OBJECTS> objects;
    CMutexUniqueLock lock(KernelLock());
    std::unique_lock<std::mutex>& guard = lock.Native();
    for (DWORD i = 0; i < count; ++i) {
        Slot* slot = SlotOf(handles[i]);
        if (slot == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects[i] = slot->object;  // kept alive for the wait, even if closed
    }
    const std::span<const ObjectRef> waited(objects.data(), count);
    DWORD index = 0;
    auto satisfied = [&] { return TryConsume(waited, waitAll != FALSE, &index); };
    if (milliseconds == INFINITE) {
        KernelChanged().wait(guard, satisfied);
    } else if (milliseconds == 0) {
        if (!satisfied()) return WAIT_TIMEOUT;
    } else if (ManualTimeState().installed) {
        if (!WaitOnManualClock(guard, milliseconds, satisfied)) return WAIT_TIMEOUT;
    } else if (!KernelChanged().wait_for(guard, std::chrono::milliseconds(milliseconds),
                                         satisfied)) {
        return WAIT_TIMEOUT;
    }
    return WAIT_OBJECT_0 + index;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD, DWORD* threadId) {
    if (start == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ObjectRef object;
    HANDLE handle = nullptr;
    try {
        object =
            std::make_shared<KernelObject>(KernelObject{KernelObject::Kind::Thread, true, false});
        {
            CMutexLock guard(KernelLock());
            handle = Insert(object);
        }
        if (handle == nullptr) throw std::bad_alloc();
        // The thread keeps its object, so its end is recorded whoever closed the handle.
        std::thread thread([object, start, parameter] {
            const DWORD code = start(parameter);
            {
                CMutexLock guard(KernelLock());
                object->exitCode = code;
                object->signalled = true;
                NotifyKernelChanged();
            }
        });
        if (threadId != nullptr) *threadId = HashedThreadId(thread.get_id());
        thread.detach();
        return handle;
    } catch (const std::exception&) {  // no memory, or no thread could be started
        if (handle != nullptr) CloseHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode) {
    if (exitCode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CMutexLock guard(KernelLock());
    KernelObject* thread = Resolve(handle, KernelObject::Kind::Thread);
    if (thread == nullptr) return FALSE;
    *exitCode = thread->exitCode;
    return TRUE;
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    {
        CMutexUniqueLock lock(KernelLock());
        if (ManualTimeState().installed) {
            WaitOnManualClock(lock.Native(), milliseconds, [] { return false; });
            return;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Asked under every lock that records its owner, so worked out once for each thread.
DWORD GetCurrentThreadId() {
    thread_local const DWORD id = HashedThreadId(std::this_thread::get_id());
    return id;
}
