// Flushes a growing file to the disk on a thread of its own, so that the flush that must
// precede putting the file in place finds little left to do. A disk's cache flush costs
// about as long as the data written since the one before, so flushing as the file grows
// spreads that cost over the writing instead of adding it at the end.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CBackgroundSync {
public:
    explicit CBackgroundSync(int fd) : fd_(fd) {}
    CBackgroundSync(const CBackgroundSync&) = delete;
    CBackgroundSync& operator=(const CBackgroundSync&) = delete;
    ~CBackgroundSync() { Stop(); }

    // Asks for what has been written so far to be flushed; returns at once. A request made
    // while a flush runs is served by one more flush after it. Request and Stop are called
    // on one thread at a time.
    void Request();
    // Waits until every flush asked for is done, and ends the thread; a later request
    // starts it again. The descriptor may be closed after this.
    void Stop();
    // The error of the first flush that failed, or 0.
    int Error() const;
    // How many flushes have been done.
    uint64_t Flushes() const;

private:
    void Run();

    const int fd_;
    mutable std::mutex lock_;
    std::condition_variable requested_;
    uint64_t requests_ = 0;  // under lock_
    uint64_t served_ = 0;    // under lock_: requests that a finished or running flush covers
    uint64_t flushes_ = 0;   // under lock_: flushes done
    bool stopping_ = false;  // under lock_
    int error_ = 0;          // under lock_
    std::thread thread_;     // started by the first request
};
