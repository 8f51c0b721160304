/*
 * Drives one IFlyRoute component through its COM interface: an ordered list of records, plus a
 * mode, an interval and a separate fly point. GoogleTest builds a new fixture for each test, so
 * state carries over only between the steps of one test. Records are made from a seed and compared
 * byte for byte, so one comparison tells which record sits at an index. Exact HRESULTs matter,
 * because the S_FALSE given for a bad index would pass SUCCEEDED.
 */
#include "support/ComTestSupport.h"

#include <cstring>
#include <thread>

namespace {

// Seven different values per record, such as 20 to 26 for seed 20, so a swapped or lost field
// shows up.
FlyPoint3D Point(double seed) {
    return {seed, seed + 1, seed + 2, seed + 3, seed + 4, seed + 5, seed + 6};
}

bool SameRecord(const FlyPoint3D& a, const FlyPoint3D& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class Route : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, which therefore uses route without
    // a null check.
    void SetUp() override { ASSERT_TRUE(route); }
    LONG Count() {
        LONG count = -1;
        EXPECT_HR(S_OK, route->get_PointCount(&count));
        return count;
    }
    ComPtr<IFlyRoute> route = CreateComponent<IFlyRoute>(CLSID_FlyRoute);
};

TEST_F(Route, starts_as_an_empty_path_route_with_a_ten_second_interval) {
    LONG mode = -1;
    EXPECT_HR(S_OK, route->get_Mode(&mode));
    EXPECT_EQ(FMD_PathFly, mode);
    EXPECT_EQ(0, Count());
    double interval = 0;
    EXPECT_HR(S_OK, route->get_TimeInterval(&interval));
    EXPECT_EQ(10.0, interval);
    // Filled with other values first, so the zeros must come from the getter.
    FlyPoint3D fly = Point(9);
    EXPECT_HR(S_OK, route->get_FlyPoint(&fly));
    EXPECT_TRUE(SameRecord(FlyPoint3D{}, fly));
}

TEST_F(Route, keeps_whole_records_in_order) {
    for (double seed : {10.0, 20.0, 30.0}) EXPECT_HR(S_OK, route->AddPoint(Point(seed)));
    FlyPoint3D got{};
    EXPECT_HR(S_OK, route->GetPoint(1, &got));
    EXPECT_TRUE(SameRecord(Point(20), got)) << "Reserved included";

    EXPECT_HR(S_OK, route->RemovePoint(0));
    EXPECT_EQ(2, Count());
    EXPECT_HR(S_OK, route->GetPoint(0, &got));
    EXPECT_TRUE(SameRecord(Point(20), got));

    EXPECT_HR(S_OK, route->SetPoint(1, Point(40)));
    EXPECT_HR(S_OK, route->GetPoint(1, &got));
    EXPECT_TRUE(SameRecord(Point(40), got));

    EXPECT_HR(S_OK, route->ClearPoints());
    EXPECT_EQ(0, Count());
    EXPECT_HR(S_OK, route->ClearPoints()) << "on an empty list too";
}

TEST_F(Route, indices_outside_the_list_are_refused_and_change_nothing) {
    struct Case {
        int points;
        LONG index;
    };
    // Index 2 of a two-record list is the first one past the end.
    for (Case c : {Case{0, 0}, Case{0, -1}, Case{2, -1}, Case{2, 2}, Case{2, INT32_MAX},
                   Case{2, INT32_MIN}}) {
        ASSERT_HR(S_OK, route->ClearPoints());
        for (int i = 0; i < c.points; ++i) route->AddPoint(Point(i));
        FlyPoint3D got = Point(99);
        EXPECT_HR(S_FALSE, route->GetPoint(c.index, &got)) << c.index;
        EXPECT_TRUE(SameRecord(Point(99), got)) << "nothing written";
        EXPECT_HR(S_FALSE, route->SetPoint(c.index, Point(7))) << c.index;
        EXPECT_HR(S_FALSE, route->RemovePoint(c.index)) << c.index;
        EXPECT_EQ(c.points, Count());
        // No stored record has seed 7, so a stray SetPoint would show here.
        for (int i = 0; i < c.points; ++i) {
            route->GetPoint(i, &got);
            EXPECT_TRUE(SameRecord(Point(i), got));
        }
    }
}

TEST_F(Route, stores_values_without_validating_them) {
    EXPECT_HR(S_OK, route->put_Mode(7));
    LONG mode = 0;
    route->get_Mode(&mode);
    EXPECT_EQ(7, mode);
    EXPECT_HR(S_OK, route->put_TimeInterval(-3.5));
    double interval = 0;
    route->get_TimeInterval(&interval);
    EXPECT_EQ(-3.5, interval);
    EXPECT_HR(S_OK, route->put_FlyPoint(Point(1)));
    FlyPoint3D fly{};
    route->get_FlyPoint(&fly);
    EXPECT_TRUE(SameRecord(Point(1), fly));
}

TEST_F(Route, null_out_arguments_give_E_POINTER) {
    EXPECT_HR(E_POINTER, route->get_Mode(nullptr));
    EXPECT_HR(E_POINTER, route->get_FlyPoint(nullptr));
    EXPECT_HR(E_POINTER, route->get_TimeInterval(nullptr));
    EXPECT_HR(E_POINTER, route->get_PointCount(nullptr));
    route->AddPoint(Point(1));
    EXPECT_HR(E_POINTER, route->GetPoint(0, nullptr));
    EXPECT_HR(S_FALSE, route->GetPoint(1, nullptr)) << "the index is checked first";
}

TEST_F(Route, is_safe_to_use_from_several_threads) {
    std::thread writer([this] {
        for (int i = 0; i < 2000; ++i) {
            route->AddPoint(Point(i));
            if (i % 3 == 0) route->RemovePoint(0);
        }
    });
    FlyPoint3D got{};
    for (int i = 0; i < 2000; ++i) {
        // The result is ignored: the writer's first add and remove leave the list empty for a
        // moment, so S_FALSE can occur.
        route->GetPoint(0, &got);
        Count();
    }
    writer.join();
    // Removals come at i = 0, 3, ..., 1998, which makes 667, each right after an add and so never
    // on an empty list; 1333 records remain.
    EXPECT_EQ(2000 - 667, Count());
}

}  // namespace
