// The registration lock: one named mutex for every process of the session.
#include "platform/RegistryStore.h"

namespace {

constexpr wchar_t kLockName[] = L"Local\\DADuvovo.RegistryWriteLock";

}  // namespace

CRegistryWriteLock::CRegistryWriteLock() {
    mutex_ = CreateMutexW(nullptr, FALSE, kLockName);
    if (mutex_ == nullptr) {
        status_ = GetLastError();
        return;
    }
    // A holder that died leaves the mutex abandoned: its registration is incomplete, but
    // this one may go ahead and redo it.
    const DWORD waited = ::WaitForSingleObject(mutex_, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        status_ = waited == WAIT_FAILED ? GetLastError() : ERROR_GEN_FAILURE;
        CloseHandle(mutex_);
        mutex_ = nullptr;
    }
}

CRegistryWriteLock::~CRegistryWriteLock() {
    if (mutex_ == nullptr) return;
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
}
