// The controller's state with a count of the Starts that set it playing, both changed under
// the state's lock. A run of the playback routine serves the Starts counted when it began and
// when it last found the state playing (a Start while paused is taken over by the waiting
// run). Its way out stops the controller only if no Start has come since: a later Start has
// signalled the routine again, and the run that signal brings plays it.
#pragma once

#include "DADuvovo.h"
#include "control/SafeType.h"

#include <cstdint>

class CPlayState final : public CSafeType<FlyState> {
public:
    using CSafeType::CSafeType;

    // Start's change: playing, by one Start more.
    void StartPlaying() {
        Locked([this](FlyState& state) {
            state = FST_Playing;
            ++starts_;
        });
    }
    // The Starts so far.
    uint64_t Starts() {
        return Locked([this](FlyState&) { return starts_; });
    }
    // Whether the state is playing; if so, *served becomes the Starts so far.
    bool TakeUpIfPlaying(uint64_t* served) {
        return Locked([&](FlyState& state) {
            if (state != FST_Playing) return false;
            *served = starts_;
            return true;
        });
    }
    // A run's way out: stopped, unless a Start came after the `served` ones. Returns whether
    // it stopped.
    bool StopUnlessStartedSince(uint64_t served) {
        return Locked([&](FlyState& state) {
            if (starts_ != served) return false;
            state = FST_Stopped;
            return true;
        });
    }

private:
    uint64_t starts_ = 0;  // under the state's lock
};
