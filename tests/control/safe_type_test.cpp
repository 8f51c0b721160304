// The lock-guarded value: a conditional change never overwrites a change made meanwhile; the
// controller's state never lets a run of the playback routine stop a Start it did not serve.
#include "control/PlayState.h"
#include "control/SafeType.h"

#include "DADuvovo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

TEST(CSafeType, set_if_changes_only_from_the_states_it_accepts) {
    CSafeType<FlyState> state(FST_Playing);
    auto active = [](FlyState s) { return s == FST_Playing || s == FST_Paused; };
    EXPECT_TRUE(state.SetIf(active, FST_Stopping));
    EXPECT_TRUE(state.Is(FST_Stopping));
    EXPECT_FALSE(state.SetIf(active, FST_Paused)) << "stopping is not an active state";
    EXPECT_EQ(FST_Stopping, state.Get());
    EXPECT_EQ(FST_Stopped, state.Set(FST_Stopped));
    EXPECT_TRUE(state.IsNot(FST_Playing));
}

TEST(CSafeType, racing_conditional_changes_take_effect_once) {
    CSafeType<LONG> value(0);
    int won[2] = {0, 0};
    std::thread racers[2];
    for (int r = 0; r < 2; ++r)
        racers[r] = std::thread([&, r] {
            for (int i = 0; i < 1000; ++i)
                won[r] += value.SetIf([i](LONG v) { return v == i; }, i + 1) ? 1 : 0;
        });
    for (std::thread& racer : racers) racer.join();
    EXPECT_EQ(1000, value.Get());
    EXPECT_EQ(1000, won[0] + won[1]) << "each step was taken by exactly one of them";
}

// A value is stored only when it changes, compared bit for bit: a zero of the other sign
// still replaces the one stored.
TEST(CSafeType, a_change_of_sign_alone_is_stored) {
    CSafeType<double> value(0.0);
    value.Set(-0.0);
    EXPECT_TRUE(std::signbit(value.Get()));
    EXPECT_TRUE(value.SetIf([](double v) { return v == 0.0; }, 0.0));
    EXPECT_FALSE(std::signbit(value.Get()));
}

TEST(CPlayState, a_run_stops_only_the_starts_it_has_served) {
    auto active = [](FlyState s) { return s == FST_Playing || s == FST_Paused; };
    CPlayState state(FST_Stopped);
    state.StartPlaying();
    uint64_t served = state.Starts();  // the run that Start woke
    ASSERT_TRUE(state.SetIf(active, FST_Stopping));
    EXPECT_FALSE(state.TakeUpIfPlaying(&served)) << "the run's last look: stopping";
    state.StartPlaying();  // after that look, before the run's way out
    EXPECT_FALSE(state.StopUnlessStartedSince(served));
    EXPECT_TRUE(state.Is(FST_Playing)) << "the later Start is left to its own run";

    served = state.Starts();  // that run
    ASSERT_TRUE(state.SetIf(active, FST_Paused));
    state.StartPlaying();  // while paused: the waiting run takes it over
    EXPECT_TRUE(state.TakeUpIfPlaying(&served));
    EXPECT_TRUE(state.StopUnlessStartedSince(served));
    EXPECT_TRUE(state.Is(FST_Stopped));
}

}  // namespace
