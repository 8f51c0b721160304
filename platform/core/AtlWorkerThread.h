// The worker thread: one thread that waits on the handles registered with it and, when one
// is signalled, calls its client's Execute on that thread.
//
//     CWorkerThread<> thread;
//     thread.Initialize();
//     thread.AddHandle(event, client, 0);   // client->Execute(0, event) runs on the thread
//     thread.RemoveHandle(event);           // returns once the thread has taken notice
//     thread.Shutdown(10000);
//
// AddHandle and RemoveHandle return only once the thread has re-read its handles, so after
// RemoveHandle no Execute for that handle is running or will start; an Execute that is
// running is waited for. Called from an Execute on the thread itself they do not wait.
// RemoveHandle and Shutdown call the client's CloseHandle for each handle they drop; the
// handle itself stays the caller's.
#pragma once

#include "platform/LastError.h"
#include "platform/Sync.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

struct IWorkerThreadClient {
    virtual HRESULT Execute(DWORD_PTR param, HANDLE object) = 0;
    virtual HRESULT CloseHandle(HANDLE object) = 0;
};

inline constexpr DWORD ATL_WORKER_THREAD_WAIT = 10000;  // milliseconds

// How the worker thread is started.
struct DefaultThreadTraits {
    static HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, DWORD stackSize,
                               LPTHREAD_START_ROUTINE start, void* parameter, DWORD flags,
                               DWORD* threadId) {
        return ::CreateThread(security, stackSize, start, parameter, flags, threadId);
    }
};

// What the thread and its owner share. The thread holds it too, so a thread that outlives
// a Shutdown timeout still finds it.
class CWorkerThreadShared {
public:
    struct Entry {
        HANDLE object;
        IWorkerThreadClient* client;
        DWORD_PTR param;
    };

    CWorkerThreadShared()
        : refresh_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
          shutdown_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~CWorkerThreadShared() {
        if (refresh_ != nullptr) ::CloseHandle(refresh_);
        if (shutdown_ != nullptr) ::CloseHandle(shutdown_);
    }
    CWorkerThreadShared(const CWorkerThreadShared&) = delete;
    CWorkerThreadShared& operator=(const CWorkerThreadShared&) = delete;

    bool Valid() const { return refresh_ != nullptr && shutdown_ != nullptr; }

    // Makes the room the thread's loop needs for its copies of the list, so that the loop
    // never allocates: a thread that could not re-read would have to end unseen. Throws
    // std::bad_alloc.
    void ReserveThreadRoom() {
        entries_.reserve(MAXIMUM_WAIT_OBJECTS - 2);
        threadEntries_.reserve(MAXIMUM_WAIT_OBJECTS - 2);
        threadHandles_.reserve(MAXIMUM_WAIT_OBJECTS);
    }
    void SetThreadId(DWORD id) {
        std::lock_guard<std::mutex> guard(lock_);
        threadId_ = id;
    }
    bool OnThread() {
        std::lock_guard<std::mutex> guard(lock_);
        return threadId_ == GetCurrentThreadId();
    }

    HRESULT Add(const Entry& entry) {
        uint64_t request = 0;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (entries_.size() >= MAXIMUM_WAIT_OBJECTS - 2) return E_FAIL;
            try {
                entries_.push_back(entry);
            } catch (const std::bad_alloc&) {
                return E_OUTOFMEMORY;
            }
            request = ++requested_;
        }
        AwaitNotice(request);
        return S_OK;
    }

    // The removed entry's client, or null when the handle was not registered.
    IWorkerThreadClient* Remove(HANDLE object) {
        IWorkerThreadClient* client = nullptr;
        uint64_t request = 0;
        {
            std::lock_guard<std::mutex> guard(lock_);
            for (auto it = entries_.begin(); it != entries_.end(); ++it) {
                if (it->object != object) continue;
                client = it->client;
                entries_.erase(it);
                request = ++requested_;
                break;
            }
        }
        if (client != nullptr) AwaitNotice(request);
        return client;
    }

    std::vector<Entry> TakeAll() {
        std::lock_guard<std::mutex> guard(lock_);
        return std::exchange(entries_, {});
    }

    void RequestShutdown() { SetEvent(shutdown_); }

    // Wakes callers that wait for a thread that has ended.
    void MarkStopped() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            stopped_ = true;
        }
        noticed_.notify_all();
    }

    // The thread's loop.
    void Run() {
        std::vector<Entry>& entries = threadEntries_;
        std::vector<HANDLE>& handles = threadHandles_;
        for (;;) {
            if (!Reread(&entries, &handles)) return;
            const DWORD count = static_cast<DWORD>(handles.size());
            DWORD result = WaitForMultipleObjects(count, handles.data(), FALSE, INFINITE);
            // A registered handle closed before its removal fails every wait on it; wait for
            // the removal (or the end) instead of spinning.
            if (result == WAIT_FAILED)
                result = WaitForMultipleObjects(2, handles.data(), FALSE, INFINITE);
            if (result == WAIT_OBJECT_0 || result == WAIT_FAILED) return;
            if (result >= WAIT_OBJECT_0 + 2 && result < WAIT_OBJECT_0 + count) {
                const Entry& entry = entries[result - WAIT_OBJECT_0 - 2];
                entry.client->Execute(entry.param, entry.object);
            }
        }
    }

private:
    // Copies the registered handles after the shutdown and refresh events, and tells the
    // waiting callers that the thread has seen them. False when out of memory (never once
    // ReserveThreadRoom made the room).
    bool Reread(std::vector<Entry>* entries, std::vector<HANDLE>* handles) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            try {
                *entries = entries_;
                handles->assign({shutdown_, refresh_});
                for (const Entry& entry : entries_) handles->push_back(entry.object);
            } catch (const std::bad_alloc&) {
                return false;
            }
            seen_ = requested_;
        }
        noticed_.notify_all();
        return true;
    }

    void AwaitNotice(uint64_t request) {
        if (OnThread()) return;  // the thread re-reads once the running Execute returns
        SetEvent(refresh_);
        std::unique_lock<std::mutex> guard(lock_);
        noticed_.wait(guard, [&] { return seen_ >= request || stopped_; });
    }

    HANDLE refresh_;
    HANDLE shutdown_;
    std::mutex lock_;
    std::condition_variable noticed_;
    std::vector<Entry> entries_;
    std::vector<Entry> threadEntries_;  // the thread's copies
    std::vector<HANDLE> threadHandles_;
    uint64_t requested_ = 0;
    uint64_t seen_ = 0;
    bool stopped_ = false;
    DWORD threadId_ = 0;
};

template <class ThreadTraits = DefaultThreadTraits>
class CWorkerThread {
public:
    CWorkerThread() = default;
    ~CWorkerThread() { Shutdown(); }
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    HRESULT Initialize() {
        if (shared_) return E_UNEXPECTED;
        try {
            auto shared = std::make_shared<CWorkerThreadShared>();
            if (!shared->Valid()) return E_OUTOFMEMORY;
            shared->ReserveThreadRoom();
            auto* threadRef = new std::shared_ptr<CWorkerThreadShared>(shared);
            DWORD id = 0;
            thread_ = ThreadTraits::CreateThread(nullptr, 0, &ThreadMain, threadRef, 0, &id);
            if (thread_ == nullptr) {
                const DWORD error = GetLastError();
                delete threadRef;
                return error == ERROR_NOT_ENOUGH_MEMORY ? E_OUTOFMEMORY : E_FAIL;
            }
            shared->SetThreadId(id);
            threadId_ = id;
            shared_ = std::move(shared);
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

    HRESULT AddHandle(HANDLE object, IWorkerThreadClient* client, DWORD_PTR param) {
        if (!shared_) return E_UNEXPECTED;
        if (object == nullptr || client == nullptr) return E_INVALIDARG;
        return shared_->Add({object, client, param});
    }

    HRESULT RemoveHandle(HANDLE object) {
        if (!shared_) return E_UNEXPECTED;
        IWorkerThreadClient* client = shared_->Remove(object);
        if (client == nullptr) return E_INVALIDARG;
        client->CloseHandle(object);
        return S_OK;
    }

    // Ends the thread, waiting at most `wait` milliseconds for it; a thread that does not
    // end in time is left to finish on its own (HRESULT_FROM_WIN32(WAIT_TIMEOUT)).
    HRESULT Shutdown(DWORD wait = ATL_WORKER_THREAD_WAIT) {
        if (!shared_) return S_OK;
        shared_->RequestShutdown();
        HRESULT hr = S_OK;
        if (!shared_->OnThread() && WaitForSingleObject(thread_, wait) != WAIT_OBJECT_0)
            hr = HRESULT_FROM_WIN32(WAIT_TIMEOUT);
        for (const CWorkerThreadShared::Entry& entry : shared_->TakeAll())
            entry.client->CloseHandle(entry.object);
        ::CloseHandle(thread_);
        thread_ = nullptr;
        threadId_ = 0;
        shared_.reset();
        return hr;
    }

    HANDLE GetThreadHandle() const { return thread_; }
    DWORD GetThreadId() const { return threadId_; }

private:
    static DWORD ThreadMain(void* parameter) {
        std::unique_ptr<std::shared_ptr<CWorkerThreadShared>> shared(
            static_cast<std::shared_ptr<CWorkerThreadShared>*>(parameter));
        (*shared)->Run();
        (*shared)->MarkStopped();
        return 0;
    }

    std::shared_ptr<CWorkerThreadShared> shared_;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
};
