// Telling legs from camera positions: exact positions, a lagging camera that cuts the
// corners, a slide flight that dwells, and loops.
#include "tools/flight/FlightRecorder.h"
#include "tools/flight/GlobeDistance.h"
#include "tools/flight/LegTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

FlyPoint3D At(double longitude, double latitude) {
    return {longitude, latitude, 1000, 0, 0, 0, 0.2};
}

// Sets the mode and the points and leaves the other fields at their defaults; a point flight needs
// its flyPoint set afterwards.
RouteSnapshot Route(LONG mode, std::vector<FlyPoint3D> points) {
    RouteSnapshot route;
    route.mode = mode;
    route.points = std::move(points);
    return route;
}

// A square-ish route: east, north, west.
const std::vector<FlyPoint3D> kCorners = {At(10, 40), At(10.1, 40), At(10.1, 40.1), At(10, 40.1)};

// Positions along straight lines through the points, `steps` per leg, each point once.
std::vector<FlyPoint3D> Walk(const std::vector<FlyPoint3D>& points, int steps) {
    // The first point goes in here and each leg then adds its end but not its start, so no corner
    // appears twice. Four points with 4 steps give 1 + 3 * 4 = 13 positions.
    std::vector<FlyPoint3D> walk{points.front()};
    for (size_t leg = 0; leg + 1 < points.size(); ++leg)
        for (int j = 1; j <= steps; ++j) {
            // The cast keeps the division from being done in integers, which would give 0 for all
            // but the last step. At the last step t is 1, the end of the leg.
            const double t = static_cast<double>(j) / steps;
            const FlyPoint3D& a = points[leg];
            const FlyPoint3D& b = points[leg + 1];
            walk.push_back(At(a.Longitude + t * (b.Longitude - a.Longitude),
                              a.Latitude + t * (b.Latitude - a.Latitude)));
        }
    return walk;
}

// Reads the leg after each Follow, so entry i is the leg that position i counts to. The tracker
// carries state from one position to the next, so the order matters.
std::vector<int> LegsAlong(CLegTracker& tracker, const std::vector<FlyPoint3D>& positions) {
    std::vector<int> legs;
    for (const FlyPoint3D& p : positions) {
        tracker.Follow(p.Longitude, p.Latitude);
        legs.push_back(tracker.Leg());
    }
    return legs;
}

TEST(LegTracker, ends_each_leg_at_its_end_point) {
    CLegTracker tracker(Route(FMD_PathFly, kCorners));
    EXPECT_EQ(3, tracker.LegCount());
    const std::vector<int> legs = LegsAlong(tracker, Walk(kCorners, 4));
    // A corner belongs to the leg that reaches it: position 4 is the first corner and still leg 1,
    // and leg 2 starts with position 5.
    EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}), legs);
    // Reaching the end of an open route does not complete a round.
    EXPECT_EQ(0, tracker.RoundsDone());
}

TEST(LegTracker, lets_the_camera_settle_at_a_leg_start_without_ending_the_leg) {
    // The motion's first position lies a little off the route point, away from the
    // leg's end: the camera's first move is away from it.
    CLegTracker tracker(Route(FMD_PathFly, kCorners));
    std::vector<FlyPoint3D> positions = Walk(kCorners, 4);
    // Some 0.3 m west and 0.1 m south of the start, while the leg runs east. Moving away from the
    // leg's end must not be taken for having passed it, so leg 1 gets one more entry than before.
    positions.insert(positions.begin() + 1, At(10 - 4e-6, 40 - 1e-6));
    const std::vector<int> legs = LegsAlong(tracker, positions);
    EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}), legs);
}

TEST(LegTracker, follows_a_camera_that_lags_and_cuts_corners) {
    // Each frame the camera covers a third of the way to the motion's position.
    CLegTracker tracker(Route(FMD_PathFly, kCorners));
    FlyPoint3D camera = kCorners.front();
    std::vector<int> legs;
    std::vector<FlyPoint3D> walk = Walk(kCorners, 20);
    // The camera needs time to catch up at the end. Each frame leaves two thirds of the gap, so 30
    // frames shrink it to about 5 millionths.
    for (int settle = 0; settle < 30; ++settle) walk.push_back(kCorners.back());
    for (const FlyPoint3D& target : walk) {
        camera.Longitude += (target.Longitude - camera.Longitude) / 3;
        camera.Latitude += (target.Latitude - camera.Latitude) / 3;
        tracker.Follow(camera.Longitude, camera.Latitude);
        legs.push_back(tracker.Leg());
    }
    // Legs never go back, every leg is seen, and each change comes near its corner.
    EXPECT_TRUE(std::is_sorted(legs.begin(), legs.end()));
    EXPECT_EQ(1, legs.front());
    EXPECT_EQ(3, legs.back());
    // If leg 2 never occurred, find would return the end and the index would be 91, far outside
    // the tolerance below.
    const long firstOfLeg2 = std::find(legs.begin(), legs.end(), 2) - legs.begin();
    const long firstOfLeg3 = std::find(legs.begin(), legs.end(), 3) - legs.begin();
    // The motion reaches the first corner at index 20 and the second at 40, so exact legs would
    // change at 21 and 41. The lagging camera may be three frames off either way.
    EXPECT_LE(std::labs(21 - firstOfLeg2), 3) << firstOfLeg2;
    EXPECT_LE(std::labs(41 - firstOfLeg3), 3) << firstOfLeg3;
}

TEST(LegTracker, keeps_the_dwell_at_a_point_with_the_leg_that_arrived) {
    CLegTracker tracker(Route(FMD_SlideFly, {At(10, 40), At(10.1, 40), At(10.1, 40.1)}));
    const std::vector<FlyPoint3D> positions = {At(10, 40),      At(10, 40),     At(10.05, 40),
                                               At(10.1, 40),    At(10.1, 40),   At(10.1, 40),
                                               At(10.1, 40.05), At(10.1, 40.1), At(10.1, 40.1)};
    EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2, 2}), LegsAlong(tracker, positions));
}

TEST(LegTracker, counts_rounds_of_a_looping_flight) {
    std::vector<FlyPoint3D> closed = kCorners;
    closed.push_back(kCorners.front());
    CLegTracker tracker(Route(FMD_PathFly, closed));
    std::vector<FlyPoint3D> rounds = Walk(closed, 5);
    const std::vector<FlyPoint3D> again = Walk(closed, 5);
    // The second lap starts where the first ended, so its first position is skipped. Each lap has
    // 21 positions, and together they make 41.
    rounds.insert(rounds.end(), again.begin() + 1, again.end());
    const std::vector<int> legs = LegsAlong(tracker, rounds);
    // Two laps are flown but one is counted: the second ends on its closing point without a next
    // lap beginning.
    EXPECT_EQ(1, tracker.RoundsDone());
    EXPECT_EQ(4, legs[20]);  // the first round's last point
    EXPECT_EQ(1, legs[21]);  // leaving it again
    EXPECT_EQ(4, legs.back());
}

// The tracker compares haversines and works out distances only near a tie; the oracle is
// the rule as first written, in metres at every position. Both must tell the same legs
// and rounds for cameras that approach, hover, wobble by a hair and turn back.
class DistanceLegOracle {
public:
    explicit DistanceLegOracle(const RouteSnapshot& route)
        : points_(route.points), legCount_(LegCount(route)) {
        BeginLeg(0, -1);
    }
    void Follow(double longitude, double latitude) {
        auto distanceTo = [&](int point) {
            const FlyPoint3D& p = points_[static_cast<size_t>(point)];
            return SurfaceDistance(longitude, latitude, p.Longitude, p.Latitude);
        };
        const double distance = distanceTo(leg_ + 1);
        if (closest_ < 0 || distance <= closest_) {
            closest_ = distance;
            return;
        }
        if (distance - closest_ <= 0.01 || closest_ > length_ / 2) return;
        if (leg_ + 1 < legCount_) {
            BeginLeg(leg_ + 1, distanceTo(leg_ + 2));
            return;
        }
        ++rounds_;
        BeginLeg(0, distanceTo(1));
    }
    int Leg() const { return leg_ + 1; }
    int RoundsDone() const { return rounds_; }

private:
    void BeginLeg(int leg, double distanceToEnd) {
        leg_ = leg;
        closest_ = distanceToEnd;
        const FlyPoint3D& a = points_[static_cast<size_t>(leg)];
        const FlyPoint3D& b = points_[static_cast<size_t>(leg) + 1];
        length_ = SurfaceDistance(a.Longitude, a.Latitude, b.Longitude, b.Latitude);
    }

    std::vector<FlyPoint3D> points_;
    int legCount_;
    int leg_ = 0, rounds_ = 0;
    double closest_ = -1, length_ = 0;
};

// Three rounds of a wobbling walk along `corners`: each step a hair of jitter (some steps
// none), now and then a step back, and now and then a pause where the camera hovers
// exactly; the tracker and the oracle must agree at every position.
void ExpectSameLegsAsTheDistances(const std::vector<FlyPoint3D>& corners) {
    const RouteSnapshot route = Route(FMD_PathFly, corners);
    CLegTracker tracker(route);
    DistanceLegOracle oracle(route);
    unsigned seed = 11;
    auto random = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>(seed >> 8 & 0xffff) / 65535.0;
    };
    // Coarse along each leg, and in fine steps (2e-7 of the leg) over its first and last
    // stretch, where a leg ends at a centimetre of moving away.
    // The second round cuts the corners, passing some 30 m from each end point.
    std::vector<FlyPoint3D> cut = corners;
    for (FlyPoint3D& p : cut) p.Latitude += 0.0003;
    std::vector<FlyPoint3D> walk{corners.front()};
    for (size_t k = 0; k + 1 < 2 * corners.size(); ++k) {
        const std::vector<FlyPoint3D>& points = k < corners.size() ? corners : cut;
        const size_t leg = k % corners.size();
        if (leg + 1 == corners.size()) continue;
        const FlyPoint3D &a = points[leg], &b = points[leg + 1];
        auto along = [&](double t) {
            return At(a.Longitude + t * (b.Longitude - a.Longitude),
                      a.Latitude + t * (b.Latitude - a.Latitude));
        };
        for (int j = 1; j <= 50; ++j) walk.push_back(along(j * 2e-7));
        for (int j = 1; j < 400; ++j) walk.push_back(along(j / 400.0));
        for (int j = 50; j >= 0; --j) walk.push_back(along(1 - j * 2e-7));
    }
    int followed = 0;
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < walk.size(); ++i) {
            const FlyPoint3D& p = walk[i];
            const double hair = random() < 0.3 ? 0.0 : (random() - 0.5) * 1e-9;
            const size_t at = random() < 0.05 && i > 0 ? i - 1 : i;
            const int repeats = random() < 0.02 ? 5 : 1;
            for (int r = 0; r < repeats; ++r) {
                const double longitude = walk[at].Longitude + hair, latitude = p.Latitude - hair;
                tracker.Follow(longitude, latitude);
                oracle.Follow(longitude, latitude);
                ++followed;
                ASSERT_EQ(oracle.Leg(), tracker.Leg()) << "position " << followed;
                ASSERT_EQ(oracle.RoundsDone(), tracker.RoundsDone()) << "position " << followed;
            }
        }
    EXPECT_GE(tracker.RoundsDone(), 1) << "the walk went round";
}

TEST(LegTracker, tells_the_same_legs_as_the_distances_do) {
    // Short legs, where the cheap haversine decides; legs of thousands of kilometres and
    // ones around the antimeridian (walked the long way, in longitude), where the sines
    // do; and legs around the pole.
    const std::vector<std::vector<FlyPoint3D>> routes = {
        kCorners,
        {At(0, 0), At(60, 10), At(-100, -20), At(-99, -21)},
        {At(179.5, 10), At(-179.8, 10.2), At(-179.5, 9.9), At(179.7, 9.8)},
        {At(0, 89.9), At(90, 89.9), At(180, 89.95), At(-90, 89.99)},
    };
    for (const std::vector<FlyPoint3D>& route : routes) {
        SCOPED_TRACE("route from " + std::to_string(route.front().Longitude) + "," +
                     std::to_string(route.front().Latitude));
        ExpectSameLegsAsTheDistances(route);
    }
}

TEST(LegTracker, gives_a_point_flight_a_single_leg) {
    // The route has no points at all, so the single leg cannot come from counting gaps between
    // points.
    RouteSnapshot route = Route(FMD_PointFly, {});
    route.flyPoint = At(114, 30);
    CLegTracker tracker(route);
    EXPECT_EQ(1, tracker.LegCount());
    EXPECT_EQ((std::vector<int>{1, 1}), LegsAlong(tracker, {At(114, 30), At(115, 31)}));
}

TEST(FlightRecorder, stamps_samples_with_simulated_time_and_leg) {
    FlightInfo flight{"tour", Route(FMD_PathFly, kCorners), 50};
    CFlightRecorder recorder(flight);
    const auto walk = Walk(kCorners, 2);
    std::vector<FlightSample> samples;
    // Samples go in by rising frame number, as the leg depends on the positions before. Four
    // corners with 2 steps give seven frames, 0 to 6.
    for (size_t i = 0; i < walk.size(); ++i)
        samples.push_back(recorder.Record(static_cast<int64_t>(i),
                                          {walk[i].Longitude, walk[i].Latitude, 900, 30, 45}));
    ASSERT_EQ(walk.size(), samples.size());
    const FlightSample& last = samples.back();
    EXPECT_EQ(6, last.frame);
    // Frame 6 at 50 frames a second. The time follows from the frame number, not from a clock.
    EXPECT_DOUBLE_EQ(0.12, last.time);
    EXPECT_EQ(3, last.leg);
    // The camera's altitude, not the 1000 m of the route points.
    EXPECT_EQ(900, last.altitude);
    EXPECT_EQ(30, last.tilt);
    EXPECT_EQ(45, last.heading);
}

// The recorder's one fix per frame feeds the statistics the same figures, to the bit, as
// counting the samples on their own does.
TEST(FlightRecorder, counts_the_statistics_as_the_samples_alone_give_them) {
    FlightInfo flight{"tour", Route(FMD_PathFly, kCorners), 60};
    CFlightRecorder recorder(flight);
    CStatisticsCounter counted;
    FlightTrack track;
    const auto walk = Walk(kCorners, 300);
    for (size_t i = 0; i < walk.size(); ++i) {
        const double altitude = 1000 + 50 * std::sin(static_cast<double>(i) / 40) * (i % 7 != 0);
        const CameraPose pose{walk[i].Longitude, walk[i].Latitude, altitude, 30,
                              std::fmod(static_cast<double>(i) * 1.7, 360)};
        track.samples.push_back(RecordFrame(recorder, counted, static_cast<int64_t>(i), pose));
    }
    const FlightStatistics alone = StatisticsOf(track);
    const FlightStatistics& s = counted.Statistics();
    EXPECT_EQ(alone.distance, s.distance);
    EXPECT_EQ(alone.turned, s.turned);
    EXPECT_EQ(alone.lowest, s.lowest);
    EXPECT_EQ(alone.highest, s.highest);
    EXPECT_EQ(alone.frames, s.frames);
    EXPECT_GT(s.distance, 20000);
}

}  // namespace
