// The playback routine, tick by tick on the manual clock: samples computed ahead, passing
// from one segment to the next, the interval, pause, speed changes and the end of the list.
#include "control/ControlFixture.h"

#include <cmath>

namespace {

using Playback = ControlTest;

constexpr double kMetresPerTickAt360 = 4.0;  // 100 m/s for 40 ms

// -1 is no position these tests expect, so a call that leaves the argument untouched fails the
// comparison instead of passing for 0.
double Position(IFlyControl* control) {
    double position = -1;
    control->get_Position(&position);
    return position;
}

TEST_F(Playback, passes_the_overshoot_into_the_next_segment) {
    AddFakes({110, 110});
    ASSERT_HR(S_OK, control->put_Speed(360.0));
    StartAndShowFirst();
    for (int shown = 1; shown < 27; ++shown) ShowNext();
    std::vector<double> metres = TakeDistances();
    ASSERT_EQ(27u, metres.size());
    for (size_t i = 0; i < metres.size(); ++i)
        EXPECT_NEAR(kMetresPerTickAt360 * static_cast<double>(i + 1), metres[i], 1e-3) << i;
    EXPECT_EQ(std::vector<double>{0.0}, fakes[0]->Begins());

    ShowNext();  // the 28th: the first segment reports -2 m
    ASSERT_EQ(1u, fakes[1]->Begins().size());
    EXPECT_NEAR(2.0, fakes[1]->Begins()[0], 1e-3);
    const std::vector<double> start = fakes[1]->StartPoint();
    EXPECT_NEAR(110.0, start[0] / FakeSegment::kDegreesPerMetre, 1e-3)
        << "the next segment starts at the first one's end";
    const std::vector<ScriptedCall> placed = TakePlacements();
    ASSERT_EQ(1u, placed.size());
    EXPECT_NEAR(2.0, (placed[0].args[0] - start[0]) / FakeSegment::kDegreesPerMetre, 1e-3)
        << "the sample lies the overshoot into the second segment";
    EXPECT_EQ(1.0, Position(control.Get()));
    EXPECT_NEAR(fakes[0]->StartTime() + 28 * 0.04 / 86400.0, fakes[1]->StartTime(), 1e-9)
        << "the second segment starts at the 28th sample's time";
}

// 100 lines of 9.6 m climbing 3 m each, from 1,200 m to 1,500 m, at 20 m per 1 ms tick:
// every step crosses two or three lines. Each sample lies speed times time along the chain
// (the time being the sample dates', whose resolution makes a step 20.003 m), so the flight
// climbs steadily with the lines and ends on the last one, under 1,500 m by less than a step.
TEST_F(Playback, flies_a_chain_of_short_climbing_lines_at_speed_times_time) {
    constexpr int kLines = 100;
    constexpr double kLineMetres = 9.6, kClimb = 3.0, kLow = 1200.0, kHigh = 1500.0;
    const double degreesPerLine = kLineMetres / 6378137.0 * 180.0 / 3.141592653589793;
    for (int i = 0; i < kLines; ++i) {
        ComPtr<ILineFlySegment> line = CreateComponent<ILineFlySegment>(CLSID_LineFlySegment);
        line->SetStartPoint(i * degreesPerLine, 0.0, kLow + kClimb * i);
        line->SetEndPoint((i + 1) * degreesPerLine, 0.0, kLow + kClimb * (i + 1));
        ASSERT_HR(S_OK, control->AddSegment(Query<IFlySegment>(line.Get()).Get()));
    }
    ASSERT_HR(S_OK, control->put_Speed(72000.0));  // 20 m per millisecond
    ASSERT_HR(S_OK, control->put_TimeInterval(1));
    StartAndShowFirst();
    ASSERT_TRUE(RunToEnd(1));
    EXPECT_EQ(100.0, Position(control.Get())) << "every line was flown";
    const std::vector<ScriptedCall> placed = TakePlacements();
    ASSERT_FALSE(placed.empty());
    const double step = placed[0].args[0] / degreesPerLine * kLineMetres;
    EXPECT_NEAR(20.0, step, 0.01);
    for (size_t k = 0; k < placed.size(); ++k) {
        const double along = step * static_cast<double>(k + 1);
        EXPECT_NEAR(along, placed[k].args[0] / degreesPerLine * kLineMetres, 1e-3) << k;
        EXPECT_NEAR(kLow + along / kLineMetres * kClimb, placed[k].args[2], 1e-3) << k;
    }
    const double last = placed.back().args[2];
    EXPECT_LE(last, kHigh);
    EXPECT_GT(last, kHigh - step / kLineMetres * kClimb) << "the last sample is on the last line";
}

TEST_F(Playback, crosses_a_chain_of_short_segments_in_one_step) {
    AddFakes({110, 1, 110});  // the 28th step passes 2 m beyond the first: 1 m more than the second
    ASSERT_HR(S_OK, control->put_Speed(360.0));
    StartAndShowFirst();
    // One sample is computed ahead of the one shown, so 26 shown samples mean 27 computed, the
    // last at 108 m.
    for (int shown = 1; shown < 26; ++shown) ShowNext();
    EXPECT_EQ(0.0, Position(control.Get())) << "the 27th sample is computed, still in segment 0";
    ShowNext();  // shows the 27th and computes the 28th
    EXPECT_EQ(2.0, Position(control.Get()));
    ASSERT_EQ(1u, fakes[1]->Begins().size());
    // 112 - 110 leaves 2 m, more than the 1 m segment can hold. It is begun all the same and
    // passes on 2 - 1 = 1 m, so the position jumps from 0 to 2 in a single step.
    EXPECT_NEAR(2.0, fakes[1]->Begins()[0], 1e-3);
    ASSERT_EQ(1u, fakes[2]->Begins().size());
    EXPECT_NEAR(1.0, fakes[2]->Begins()[0], 1e-3) << "the middle segment's own overshoot";
}

TEST_F(Playback, ends_after_showing_the_queued_samples_without_an_event) {
    AddFakes({10});  // 4 m and 8 m are shown; the 12 m step runs past the end
    ASSERT_HR(S_OK, control->put_Speed(360.0));
    ComPtr<RecordingSink> sink = RecordingSink::Create();
    Connect(sink.Get());
    StartAndShowFirst();
    EXPECT_TRUE(RunToEnd());
    const std::vector<double> metres = TakeDistances();
    ASSERT_EQ(2u, metres.size());
    EXPECT_NEAR(8.0, metres[1], 1e-3);
    // The only event comes from Start. Reaching the end of the list raises none, so a sink alone
    // cannot tell that playback is over.
    EXPECT_EQ(std::vector<ReceivedEvent>{StateChanged(FST_Playing)}, sink->Events());
    // One segment has index 0, so 1.0 is the position just past the list.
    EXPECT_EQ(1.0, Position(control.Get()));
}

TEST_F(Playback, interval_0_holds_the_camera_still_and_interval_1_steps_one_millisecond) {
    AddFakes({1000});
    ASSERT_HR(S_OK, control->put_Speed(360.0));
    ASSERT_HR(S_OK, control->put_TimeInterval(0));
    StartAndShowFirst();
    // One millisecond short of the interval the routine must still be asleep; ShowNext(1) then
    // supplies the missing one.
    ManualClockAdvance(39);
    EXPECT_EQ(1u, ManualClockSleepers()) << "an interval of 0 sleeps 40 ms";
    ShowNext(1);
    ShowNext(40);
    const std::vector<double> still = TakeDistances();
    EXPECT_EQ((std::vector<double>{0.0, 0.0, 0.0}), still) << "the time step is zero";

    ASSERT_HR(S_OK, control->put_TimeInterval(1));
    // The sleep already in progress began under interval 0 and still needs its 40 ms; the ones
    // after it last 1 ms.
    for (int tick = 0; tick < 3; ++tick) ShowNext(tick == 0 ? 40 : 1);
    const std::vector<double> metres = TakeDistances();
    ASSERT_EQ(3u, metres.size());
    EXPECT_NEAR(0.1, metres[1] - metres[0], 1e-3) << "1 ms at 100 m/s";
    EXPECT_NEAR(0.1, metres[2] - metres[1], 1e-3);
}

TEST_F(Playback, pause_keeps_the_queued_time_and_resume_goes_on_from_it) {
    AddFakes({1000});
    ASSERT_HR(S_OK, control->put_Speed(360.0));
    StartAndShowFirst();
    ShowNext();
    double position = 0;
    ASSERT_HR(S_OK, control->Pause(&position));
    ShowNext();  // the tick in progress completes; then the routine polls
    for (int poll = 0; poll < 1000; ++poll) ShowNext(10);  // ten seconds paused
    // These two are the samples at 4 m and 8 m; the one at 12 m stays queued through the pause.
    // Taking them also empties the record, so the next take holds just what follows Resume.
    EXPECT_EQ(2u, TakeDistances().size()) << "nothing is shown while paused";
    ASSERT_HR(S_OK, control->Resume());
    ShowNext(10);  // the poll notices
    ShowNext();
    const std::vector<double> metres = TakeDistances();
    ASSERT_EQ(2u, metres.size());
    EXPECT_NEAR(12.0, metres[0], 1e-3) << "the queued sample, not ten seconds on";
    EXPECT_NEAR(16.0, metres[1], 1e-3);
}

TEST_F(Playback, speed_change_drops_the_queue_and_rewinds_to_the_sample_shown) {
    AddFakes({1000});
    ASSERT_HR(S_OK, control->put_Speed(360.0));
    StartAndShowFirst();
    ShowNext();
    ShowNext();  // 12 m shown, 16 m queued
    // The queued 16 m sample was computed at the old speed, so it is dropped and the segment is
    // resumed from the sample on screen: 12 m of 1000 m, or 0.012, at the time of the third tick.
    ASSERT_HR(S_OK, control->put_Speed(720.0));
    const std::vector<FakeSegment::Resumed> resumes = fakes[0]->Resumes();
    ASSERT_EQ(2u, resumes.size()) << "the first at the speed change before playing";
    EXPECT_NEAR(0.012, resumes[1].progress, 1e-6);
    EXPECT_NEAR(fakes[0]->StartTime() + 3 * 0.04 / 86400.0, resumes[1].time, 1e-9);
    EXPECT_NEAR(0.012, Position(control.Get()), 1e-6);
    // Discards the samples shown before the change, so that the next one stands alone.
    TakeDistances();
    ShowNext();
    const std::vector<double> metres = TakeDistances();
    ASSERT_EQ(1u, metres.size());
    // 12 m plus 200 m/s for 0.04 s gives 20 m; had the queue survived, 16 m would have come first.
    EXPECT_NEAR(20.0, metres[0], 1e-3) << "one step after the shown sample at 200 m/s";
}

TEST_F(Playback, speed_change_before_playing_rewinds_segment_0_to_its_start) {
    AddFakes({1000});
    control->Start(0.0);  // refused: no camera; the position stays 0
    double position = -1;
    ASSERT_HR(S_OK, control->put_Speed(90.0));
    control->get_Position(&position);
    EXPECT_EQ(0.0, position);
    const std::vector<FakeSegment::Resumed> resumes = fakes[0]->Resumes();
    ASSERT_EQ(1u, resumes.size());
    EXPECT_EQ(0.0, resumes[0].progress);
    EXPECT_EQ(0.0, resumes[0].time);
}

TEST_F(Playback, starts_at_the_fraction_of_its_position_with_the_cameras_heading) {
    AddFakes({1000, 1000});
    camera.ReportHeading(33.0);
    fakes[1]->SetStartPoint(0.0, 0.0, 0.0);
    StartAndShowFirst(1.25);
    // The whole part of 1.25 picks segment 1, and the remainder is handed over as a plain 0.25,
    // not converted to 250 m.
    EXPECT_EQ(std::vector<double>{0.25}, fakes[1]->Begins());
    EXPECT_EQ(33.0, fakes[1]->LastHeadingGiven());
    EXPECT_TRUE(fakes[0]->Begins().empty());
}

}  // namespace
