#include "tools/command/PlayCommand.h"

#include "tools/command/ExitStatus.h"
#include "tools/flight/ComponentHost.h"
#include "tools/flight/ControlEventSink.h"
#include "tools/flight/FlightStatistics.h"
#include "tools/flight/PlanSegments.h"
#include "tools/flight/PlayClock.h"
#include "tools/flight/PlayTimeline.h"
#include "tools/flight/PlayedPlan.h"
#include "tools/flight/ProgressLine.h"
#include "tools/flight/SimulatedClock.h"
#include "tools/input/PathText.h"
#include "tools/input/PlanFile.h"
#include "tools/output/FlightOutputs.h"
#include "tools/output/FlightSummary.h"
#include "tools/output/ReplacementFile.h"
#include "tools/output/TextFormat.h"

#include "viewer/SimViewer.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace {

// A play that does not end by itself within this many ticks is stopped and reported.
constexpr int64_t kMaxPlayTicks = 1'000'000;
// How often a play looks whether an output has failed (a full disk, say), so that it stops
// soon rather than playing on in vain.
constexpr int64_t kTicksBetweenOutputChecks = 4096;
// How long the paused playback routine sleeps between looks at the state.
constexpr DWORD kPausePoll = 10;
// The most polls one step of the clock crosses: a day's worth, so that a step fits the
// platform's 32-bit millisecond timer.
constexpr int64_t kMostPollsAtOnce = 86'400'000 / kPausePoll;

struct PlayError {
    int status;
    std::string message;
};

enum class PlayEnd { PlayedOut, TickLimit };

LONG StateOf(IFlyControl* control) {
    LONG state = FST_Stopped;
    control->get_State(&state);
    return state;
}

double PositionOf(IFlyControl* control) {
    double position = 0;
    control->get_Position(&position);
    return position;
}

// The segment (1-based, within the list) that a playback position lies in.
int SegmentAt(double position, size_t count) {
    if (!(position >= 0)) return 1;
    const double index = std::floor(position);
    return index >= static_cast<double>(count) ? static_cast<int>(count)
                                               : static_cast<int>(index) + 1;
}

// The controller as the plan sets it up. Its events are connected only afterwards, so the
// events file holds what the play itself caused.
void Configure(IFlyControl* control, const PlanSettings& s) {
    control->put_Speed(s.speed);
    control->put_TimeInterval(s.timeInterval);
    control->SetAttitudeTarget(0, s.headingOffset);
    control->SetAttitudeTarget(1, s.targetTilt);
    control->EnableAttitudeControl(0, s.headingControl ? VARIANT_TRUE : VARIANT_FALSE);
    control->EnableAttitudeControl(1, s.tiltControl ? VARIANT_TRUE : VARIANT_FALSE);
}

std::vector<JsonMember> KindMembers(const FlightPlan& plan) {
    std::vector<JsonMember> members = {
        JsonInteger("count", static_cast<long long>(plan.segments.size()))};
    for (const PlanSegmentKind kind :
         {PlanSegmentKind::Line, PlanSegmentKind::Circle, PlanSegmentKind::Free})
        members.push_back(
            JsonInteger(PlanSegmentKindName(kind),
                        std::count_if(plan.segments.begin(), plan.segments.end(),
                                      [kind](const PlanSegment& s) { return s.kind == kind; })));
    return members;
}

std::string KindCounts(const FlightPlan& plan) {
    const std::pair<PlanSegmentKind, const char*> kinds[] = {
        {PlanSegmentKind::Line, "line"},
        {PlanSegmentKind::Circle, "circle"},
        {PlanSegmentKind::Free, "free flight"}};
    std::string text;
    // Not a structured binding: C++20 lets no lambda capture one.
    for (const auto& entry : kinds) {
        const PlanSegmentKind kind = entry.first;
        const auto n = std::count_if(plan.segments.begin(), plan.segments.end(),
                                     [&](const PlanSegment& s) { return s.kind == kind; });
        if (n > 0) text += (text.empty() ? "" : ", ") + Counted(n, entry.second);
    }
    return text;
}

class CPlay {
public:
    CPlay(const PlayOptions& options, std::ostream& errors)
        : options_(options), errors_(errors), clock_(!options.realtime) {}

    std::optional<PlayError> Run(std::ostream& out) {
        std::vector<std::string> written = OutputPaths(options_.tracks, options_.picture);
        if (options_.events) written.push_back(*options_.events);
        if (options_.summary) written.push_back(*options_.summary);
        if (auto shared = SharedOutputFile(written)) return PlayError{kExitUsage, *shared};
        std::string error;
        if (!LoadPlanFile(options_.planPath, &plan_, &error))
            return PlayError{kExitBadInput, error};
        if (auto unfit = PlayUnfit(plan_))
            return PlayError{kExitBadInput, Printable(options_.planPath) + ": " + *unfit};
        if (auto prepareError = outputs_.Prepare(
                {options_.tracks, options_.picture, options_.html, options_.video}))
            return PlayError{kExitBadInput, *prepareError};
        if (auto eventsError = PrepareEvents()) return PlayError{kExitBadInput, *eventsError};
        if (auto summaryError = summaryFile_.Open(options_.summary))
            return PlayError{kExitBadInput, *summaryError};

        // Before the controller, whose thread sleeps on it.
        const CSimulatedClock simulated(clock_.Simulated());
        if (auto failure = CreateObjects()) return failure;
        CSimViewer viewer(ViewerOptions());
        flight_.name = plan_.name.empty() ? FileStem(options_.planPath) : plan_.name;
        flight_.frameRate = 1000.0 / plan_.settings.timeInterval;
        outputs_.Begin(flight_);
        std::optional<PlayError> failure = Play(viewer);
        // What the outputs mark is known only now; their writers read it when they finish.
        if (!failure) {
            flight_.route = PlayedPoints();
            flight_.plan =
                std::make_shared<const PlayedPlan>(PlayedPlanOf(plan_, timeline_.Marks()));
        }
        // The controller goes first, while its clock is still driven; the viewer's camera after.
        const bool released = clock_.DriveDuring([&] {
            sink_->Disconnect();
            control_.Reset();
            segments_.clear();
        });
        if (failure) return failure;
        if (!released) return PlayError{kExitFlightFailed, "the controller did not shut down"};

        if (auto writeError = outputs_.Finish(statistics_.Statistics()))
            return PlayError{kExitBadInput, *writeError};
        if (auto eventsError = WriteEvents()) return PlayError{kExitBadInput, *eventsError};
        CSummary summary = Summary();
        if (auto summaryError = summaryFile_.Write(summary))
            return PlayError{kExitBadInput, *summaryError};
        summary.WriteText(out);
        return std::nullopt;
    }

private:
    // The events file is opened before the play, as the other outputs are.
    std::optional<std::string> PrepareEvents() {
        if (!options_.events) return std::nullopt;
        std::string reason;
        events_ = CReplacementFile::Open(*options_.events, &reason);
        if (!events_) return "cannot write " + *options_.events + ": " + reason;
        return std::nullopt;
    }

    std::optional<PlayError> CreateObjects() {
        if (auto error = CreatePlanSegments(plan_, &segments_))
            return PlayError{kExitFlightFailed, *error};
        if (const HRESULT hr = CreateComponentObject(CLSID_FlyControl, &control_); FAILED(hr))
            return PlayError{kExitFlightFailed,
                             "cannot create a flight controller: " + StatusText(hr)};
        Configure(control_.Get(), plan_.settings);
        for (const ComPtr<IFlySegment>& segment : segments_) control_->AddSegment(segment.Get());
        sink_ = CControlEventSink::Create([this] { return Seconds(); });
        if (!sink_->Connect(control_.Get()))
            return PlayError{kExitFlightFailed, "the flight controller offers no events"};
        return std::nullopt;
    }

    SimViewerOptions ViewerOptions() {
        SimViewerOptions options;
        options.flyFrames = 0;  // the controller flies far moves itself, tick by tick
        options.recordCapacity = 0;
        options.listener = [this](const CameraCall& call) {
            if (call.op == CameraOp::SetPosition || call.op == CameraOp::FlyToPosition)
                ++placements_;
        };
        const PlanPoint& start = plan_.start;
        options.initialView = {start.longitude, start.latitude, start.altitude,
                               plan_.settings.targetTilt, 0.0};
        return options;
    }

    double Seconds() const { return static_cast<double>(clock_.Now()) / 1000; }

    std::optional<PlayError> Play(CSimViewer& viewer) {
        IFlyControl* control = control_.Get();
        last_ = SampleOf(0, viewer, 1);
        Keep(last_);
        control->put_Camera(viewer.Camera());
        if (control->Start(0.0) != S_OK || StateOf(control) != FST_Playing)
            return PlayError{kExitFlightFailed,
                             Printable(options_.planPath) + ": the controller did not start"};
        const int64_t limit = options_.ticks.value_or(kMaxPlayTicks);
        CProgressLine progress(errors_, StderrIsTerminal());
        double position = 0;  // of the sample computed next, which the camera shows next
        uint64_t shown = 0;
        int64_t tick = 0;
        for (;;) {
            if (!clock_.WaitForSleeper([&] { return StateOf(control) == FST_Stopped; }))
                return PlayError{kExitFlightFailed,
                                 "the controller neither ticked nor ended in time"};
            const uint64_t placed = placements_.load();
            const bool moved = placed != shown;
            int segment = 0;
            if (moved) {
                shown = placed;
                segment = SegmentAt(position, segments_.size());
                last_ = SampleOf(++tick, viewer, segment);
            }
            LONG state = StateOf(control);
            bool goOn = state != FST_Stopped;
            if (goOn) {
                // The playback thread sleeps: only an action changes the state meanwhile.
                if (timeline_.CarryOut(Seconds(), control, viewer.Camera()))
                    state = StateOf(control);
                position = PositionOf(control);  // after a speed change, which computes again
                if (TicksCounted(tick) >= limit) {
                    end_ = PlayEnd::TickLimit;
                    goOn = false;
                } else if (state == FST_Paused) {
                    AdvanceThroughPause(limit - TicksCounted(tick));
                } else {
                    clock_.Advance(TickMilliseconds());
                }
            }
            // The tick's bookkeeping, while the playback thread computes the next one.
            if (moved) {
                Keep(last_);
                if (progress.Due())
                    progress.Show("segment " + std::to_string(segment) + " of " +
                                  std::to_string(segments_.size()) + "   " + Counted(tick, "tick"));
                if (tick % kTicksBetweenOutputChecks == 0)
                    if (auto failure = outputs_.Failure())
                        return PlayError{kExitBadInput, *failure};
            }
            if (!goOn) break;
        }
        progress.Clear();
        return end_ == PlayEnd::TickLimit ? StopAtLimit(limit) : std::nullopt;
    }

    // The ticks a limit counts: those the camera showed and, for --ticks, the ticks' worth
    // of time spent paused (a limit of its own stops a play that pauses long).
    int64_t TicksCounted(int64_t shown) const {
        if (!options_.ticks) return shown;
        return shown + pausedMilliseconds_ / PausedTickMilliseconds();
    }
    DWORD TickMilliseconds() const { return static_cast<DWORD>(plan_.settings.timeInterval); }
    int64_t PausedTickMilliseconds() const { return std::max<int64_t>(1, TickMilliseconds()); }

    // While paused the routine only polls the clock, every kPausePoll ms, and nothing
    // happens until the timeline's next moment: the clock moves there in one step, to the
    // first poll not before it, as polling on step by step would have (or to where the
    // paused ticks reach the limit, `ticksLeft` from now).
    void AdvanceThroughPause(int64_t ticksLeft) {
        int64_t polls = kMostPollsAtOnce;
        if (const std::optional<double> due = timeline_.NextDue()) polls = PollsUntil(*due);
        if (options_.ticks) {
            const int64_t tickLength = PausedTickMilliseconds();
            const int64_t wanted = ticksLeft * tickLength - pausedMilliseconds_ % tickLength;
            polls = std::min(polls, (wanted + kPausePoll - 1) / kPausePoll);
        }
        polls = std::clamp<int64_t>(polls, 1, kMostPollsAtOnce);
        const auto milliseconds = static_cast<DWORD>(polls * kPausePoll);
        clock_.Advance(milliseconds);
        pausedMilliseconds_ += milliseconds;
    }

    // The fewest polls (at least one) after which the clock reads `due` seconds or later,
    // compared as CPlayTimeline compares it.
    int64_t PollsUntil(double due) const {
        const int64_t now = clock_.Now();
        auto reached = [&](int64_t polls) {
            return static_cast<double>(now + polls * kPausePoll) / 1000 >= due;
        };
        const double estimate = (due * 1000 - static_cast<double>(now)) / kPausePoll;
        int64_t polls = !(estimate > 1)                ? 1
                        : estimate >= kMostPollsAtOnce ? kMostPollsAtOnce
                                                       : static_cast<int64_t>(std::ceil(estimate));
        while (polls > 1 && reached(polls - 1)) --polls;
        while (polls < kMostPollsAtOnce && !reached(polls)) ++polls;
        return polls;
    }

    std::optional<PlayError> StopAtLimit(int64_t limit) {
        double ignored = 0;
        const auto stopping = [&] {
            const LONG state = StateOf(control_.Get());
            return state == FST_Stopping || state == FST_Stopped;
        };
        if (!clock_.DriveDuring([&] { control_->Stop(&ignored); }, stopping))
            return PlayError{kExitFlightFailed, "the controller did not stop"};
        if (options_.ticks) return std::nullopt;
        return PlayError{kExitFlightFailed,
                         Printable(options_.planPath) + ": the play did not end within " +
                             Counted(limit, "tick") + " (give --ticks N to cut it short)"};
    }

    // The camera after a tick; the time runs on while the play is paused.
    FlightSample SampleOf(int64_t tick, const CSimViewer& viewer, int segment) const {
        const CameraView view = viewer.View();
        return {tick,          Seconds(), view.longitude, view.latitude,
                view.altitude, view.tilt, view.heading,   segment};
    }

    void Keep(const FlightSample& sample) {
        statistics_.Add(sample);
        outputs_.Add(sample);
    }

    // Where each segment the camera reached began (the controller sets each later start
    // where the one before ended), and where the play ended: the points the outputs mark.
    RouteSnapshot PlayedPoints() const {
        RouteSnapshot points;
        for (int i = 0; i < last_.leg; ++i) {
            FlyPoint3D p{};
            segments_[static_cast<size_t>(i)]->GetStartPoint(&p.Longitude, &p.Latitude,
                                                             &p.Altitude);
            p.Speed = plan_.settings.speed;
            points.points.push_back(p);
        }
        points.points.push_back({last_.longitude, last_.latitude, last_.altitude, 0, 0, 0, 0});
        return points;
    }

    std::optional<std::string> WriteEvents() {
        if (!events_) return std::nullopt;
        std::ostringstream text;
        text.imbue(std::locale::classic());
        WriteEventsCsv(text, sink_->Events());
        events_->Write(text.str());
        std::string reason = events_->Complete();
        if (reason.empty()) reason = events_->Replace();
        if (reason.empty()) return std::nullopt;
        return "cannot write " + *options_.events + ": " + reason;
    }

    std::string TicksText(int64_t shown) const {
        const int64_t paused = TicksCounted(shown) - shown;
        if (paused == 0) return Counted(shown, "tick");
        return Counted(shown + paused, "tick") + ", " + std::to_string(paused) + " of them paused";
    }

    CSummary Summary() const {
        const FlightStatistics& s = statistics_.Statistics();
        const std::string end = end_ == PlayEnd::PlayedOut
                                    ? "the controller played the list out"
                                    : "stopped after " + TicksText(s.frames) + " (--ticks)";
        CSummary summary("play", "Played", Printable(options_.planPath));
        summary.Add("segments",
                    std::to_string(plan_.segments.size()) + " (" + KindCounts(plan_) + ")",
                    {JsonObject("segments", KindMembers(plan_))});
        const LONG interval = plan_.settings.timeInterval;
        summary.Add("ticks",
                    std::to_string(s.frames) + ", one every " + std::to_string(interval) + " ms",
                    {JsonInteger("ticks", s.frames), JsonInteger("tick_interval_ms", interval)});
        AddFigures(summary, s);
        if (const auto& ground = s.grounded) {
            // Nothing stops a camera at the ground, so where it first got there is worth saying.
            const std::string where = "reached after " + Fixed(ground->time, 1) + " s (tick " +
                                      std::to_string(ground->frame) + ") at longitude " +
                                      Fixed(ground->longitude, 6) + ", latitude " +
                                      Fixed(ground->latitude, 6);
            summary.Add("ground", where,
                        {JsonObject("ground", {JsonNumber("time_s", ground->time, 3),
                                               JsonInteger("tick", ground->frame),
                                               JsonNumber("longitude_deg", ground->longitude, 7),
                                               JsonNumber("latitude_deg", ground->latitude, 7)})});
        }
        const auto events = static_cast<long long>(sink_->Events().size());
        summary.Add("events", std::to_string(events), {JsonInteger("events", events)});
        summary.Add("end", end, {JsonString("end", end)});
        for (const std::string& path : outputs_.Paths()) summary.AddWritten(path);
        if (options_.events) summary.AddWritten(*options_.events);
        return summary;
    }

    const PlayOptions& options_;
    std::ostream& errors_;
    CPlayClock clock_;
    FlightPlan plan_;
    CPlayTimeline timeline_{plan_.timeline};
    FlightInfo flight_;  // before the outputs, whose writers read it until they stop
    CFlightOutputs outputs_;
    std::unique_ptr<CReplacementFile> events_;
    CSummaryFile summaryFile_;
    CStatisticsCounter statistics_;
    FlightSample last_;  // the camera after the latest tick
    std::vector<ComPtr<IFlySegment>> segments_;
    ComPtr<IFlyControl> control_;
    ComPtr<CControlEventSink> sink_;
    std::atomic<uint64_t> placements_{0};  // the camera's, counted on the playback thread
    PlayEnd end_ = PlayEnd::PlayedOut;
    int64_t pausedMilliseconds_ = 0;  // simulated time advanced while paused
};

}  // namespace

std::optional<std::string> PlayUnfit(const FlightPlan& plan) {
    if (plan.segments.empty()) return "the plan has no segments to play";
    // The controller then shows the same sample at every tick, for ever.
    if (plan.settings.timeInterval == 0) return "a time interval of 0 ms never moves the camera on";
    return std::nullopt;
}

int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& errors) {
    const CComInitialisation com;
    CPlay play(options, errors);
    if (const auto failure = play.Run(out)) {
        errors << "duvovo: " << failure->message << '\n';
        return failure->status;
    }
    return kExitSuccess;
}
