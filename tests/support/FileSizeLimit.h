// Limits the size of files this process (and the children it starts) writes, with SIGXFSZ
// ignored so that a write past the limit fails instead of killing the process; both are
// restored afterwards.
#pragma once

#include <csignal>
#include <sys/resource.h>

class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previousLimit_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &previousAction_);
        rlimit limit = previousLimit_;
        limit.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~CFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previousLimit_);
        sigaction(SIGXFSZ, &previousAction_, nullptr);
    }
    bool Active() const { return active_; }

private:
    rlimit previousLimit_{};
    struct sigaction previousAction_ {};
    bool active_ = false;
};
