#include "tools/output/BackgroundSync.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

void CBackgroundSync::Request() {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        if (error_ != 0) return;  // the file has failed; the end reports it
        if (!thread_.joinable()) {
            stopping_ = false;
            try {
                thread_ = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                return;  // no thread to spare: the flush at the end does it all
            }
        }
        ++requests_;
    }
    requested_.notify_one();
}

void CBackgroundSync::Stop() {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    requested_.notify_one();
    if (thread_.joinable()) thread_.join();
}

int CBackgroundSync::Error() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return error_;
}

uint64_t CBackgroundSync::Flushes() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return flushes_;
}

// Each flush covers every request made before it began. Data only (fdatasync): the file's
// size is part of that, its times are not. After a failure nothing more is flushed.
void CBackgroundSync::Run() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        requested_.wait(guard, [this] { return stopping_ || served_ != requests_; });
        if (served_ == requests_ || error_ != 0) return;  // stopping, and nothing left
        served_ = requests_;
        guard.unlock();
        const int error = ::fdatasync(fd_) == 0 ? 0 : errno;
        guard.lock();
        ++flushes_;
        error_ = error;
    }
}
