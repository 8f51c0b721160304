// Automation dates and spans: arithmetic across 30 December 1899, status, range.
#include "platform/OleDateTime.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Neither above nor below any number, which makes it the sharpest input for status and range
// checks.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(COleDateTime, starts_at_day_0_and_takes_any_double_as_valid) {
    EXPECT_EQ(0.0, COleDateTime().m_dt);
    EXPECT_EQ(COleDateTime::valid, COleDateTime().GetStatus());
    COleDateTime date;
    // Set to null first, so that the valid status found after the assignment must come from the
    // assignment.
    date.SetStatus(COleDateTime::null);
    date = 40000.5;
    EXPECT_EQ(COleDateTime::valid, date.GetStatus()) << "assigning a date makes it valid";
    EXPECT_EQ(40000.5, static_cast<DATE>(date));
    EXPECT_EQ(COleDateTime::valid, COleDateTime(kNaN).GetStatus()) << "stored as given";
}

// In a negative date the whole part is the day and the fraction, without its sign, the time of
// day. So -1.25 is day -1 at 06:00, or -0.75 on a linear count. Adding 0.5 gives -0.25, which is
// day -1 at 18:00 and is stored as -1.75. Adding to the stored doubles would give -0.75, a
// different moment.
TEST(COleDateTime, adds_spans_on_the_linear_day_count_across_1899) {
    struct Case {
        DATE date;
        double days;
        DATE expected;
    } const cases[] = {
        {40000.5, 0.5, 40001.0}, {40000.5, -1.25, 39999.25},
        {-1.25, 0.5, -1.75},  // 29 December 06:00 + 12 h: 29 December 18:00
        {-1.25, 1.0, 0.25},   // to 30 December 06:00
        {0.25, -0.5, -1.75},  // 30 December 06:00 - 12 h
        {-2.5, -1.0, -3.5},      {0.0, -1.0, -1.0},
    };
    for (const Case& c : cases) {
        const COleDateTime sum = COleDateTime(c.date) + COleDateTimeSpan(c.days);
        EXPECT_EQ(COleDateTime::valid, sum.GetStatus());
        EXPECT_DOUBLE_EQ(c.expected, sum.m_dt) << c.date << " + " << c.days;
        // Subtracting the span must undo the addition, and the difference of the two dates must
        // give the span back, also across day 0: from -1.25 to 0.25 is 0.25 - (-0.75) = 1 day.
        const COleDateTime back = sum - COleDateTimeSpan(c.days);
        EXPECT_DOUBLE_EQ(c.date == -0.0 ? 0.0 : c.date, back.m_dt);
        EXPECT_DOUBLE_EQ(c.days, (sum - COleDateTime(c.date)).GetTotalDays());
    }
    COleDateTime date(40000.0);
    // The arguments are days, hours, minutes and seconds, so this adds 90 seconds, or 90/86400 of
    // a day.
    date += COleDateTimeSpan(0, 0, 0, 90);
    EXPECT_DOUBLE_EQ(40000.0 + 90.0 / 86400.0, date.m_dt);
}

TEST(COleDateTime, compares_by_time_not_by_the_stored_double) {
    // As plain doubles the order would be the reverse, since -1.25 is greater than -1.75.
    EXPECT_LT(COleDateTime(-1.25), COleDateTime(-1.75)) << "06:00 before 18:00 on 29 December";
    EXPECT_LT(COleDateTime(-1.75), COleDateTime(0.0));
    EXPECT_LT(COleDateTime(40000.0), COleDateTime(40000.5));
    // Day 0 has two stored forms for each time after midnight, because its whole part carries no
    // sign; they must compare equal.
    EXPECT_EQ(COleDateTime(-0.25), COleDateTime(0.25)) << "both are 30 December 06:00";
    EXPECT_GE(COleDateTime(3.0), COleDateTime(3.0));
    EXPECT_NE(COleDateTime(3.0), COleDateTime(3.5));
}

TEST(COleDateTime, arithmetic_carries_null_and_invalid_and_checks_the_range) {
    COleDateTime nullDate, invalidDate;
    nullDate.SetStatus(COleDateTime::null);
    invalidDate.SetStatus(COleDateTime::invalid);
    // The span keeps a usable value of 1.0, so a null result can come only from its status.
    COleDateTimeSpan nullSpan(1.0);
    nullSpan.SetStatus(COleDateTimeSpan::null);

    EXPECT_EQ(COleDateTime::null, (nullDate + COleDateTimeSpan(1.0)).GetStatus());
    EXPECT_EQ(COleDateTime::null, (COleDateTime(5.0) + nullSpan).GetStatus());
    EXPECT_EQ(COleDateTime::invalid, (invalidDate + COleDateTimeSpan(1.0)).GetStatus());
    // Subtracting two dates yields a span, whose status must take over that of the operands.
    EXPECT_EQ(COleDateTimeSpan::invalid, (invalidDate - COleDateTime(1.0)).GetStatus());
    EXPECT_EQ(COleDateTimeSpan::null, (COleDateTime(1.0) - nullDate).GetStatus());

    // Day 2958465 is 31 December 9999, the last one allowed. Adding 0.99 stays within that day,
    // while the next case reaches the following one.
    EXPECT_EQ(COleDateTime::valid, (COleDateTime(2958465.0) + COleDateTimeSpan(0.99)).GetStatus());
    EXPECT_EQ(COleDateTime::invalid, (COleDateTime(2958465.5) + COleDateTimeSpan(1.0)).GetStatus())
        << "past 9999";
    // Day -657434 is 1 January 100, the first one allowed, so half a day earlier is out of range.
    EXPECT_EQ(COleDateTime::invalid, (COleDateTime(-657434.0) - COleDateTimeSpan(0.5)).GetStatus())
        << "before the year 100";
    // NaN fails every ordered comparison, so a check asking only whether the sum is too small or
    // too large would let it pass.
    EXPECT_EQ(COleDateTime::invalid, (COleDateTime(1.0) + COleDateTimeSpan(kNaN)).GetStatus());
    EXPECT_EQ(COleDateTime::invalid, (COleDateTime(kNaN) + COleDateTimeSpan(1.0)).GetStatus());
}

TEST(COleDateTimeSpan, counts_days_hours_minutes_and_seconds) {
    const COleDateTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(COleDateTimeSpan::valid, span.GetStatus());
    // 86400 + 2 * 3600 + 3 * 60 + 4 = 93784 seconds.
    EXPECT_DOUBLE_EQ(93784.0, span.GetTotalSeconds());
    EXPECT_DOUBLE_EQ(93784.0 / 60.0, span.GetTotalMinutes());
    EXPECT_DOUBLE_EQ(26.0 + 3.0 / 60 + 4.0 / 3600, span.GetTotalHours());
    EXPECT_DOUBLE_EQ(-93784.0, (-span).GetTotalSeconds());
    EXPECT_DOUBLE_EQ(0.04, COleDateTimeSpan(40.0 / 86400000.0).GetTotalSeconds())
        << "a 40 ms tick is not rounded to whole seconds";

    COleDateTimeSpan sum = span;
    sum += COleDateTimeSpan(0, 0, 0, 6);
    EXPECT_DOUBLE_EQ(93790.0, sum.GetTotalSeconds());
    sum -= span;
    // Spans are kept in days, so the subtraction leaves a small rounding error that the conversion
    // to seconds enlarges; hence a tolerance and not equality to the last digits.
    EXPECT_NEAR(6.0, sum.GetTotalSeconds(), 1e-9);
    EXPECT_LT(sum, span);
    EXPECT_EQ(COleDateTimeSpan(0.5), COleDateTimeSpan(0, 12, 0, 0));
    // Both operands are finite, so the invalid status must come from checking the sum.
    EXPECT_EQ(COleDateTimeSpan::invalid, (COleDateTimeSpan(std::numeric_limits<double>::max()) +
                                          COleDateTimeSpan(std::numeric_limits<double>::max()))
                                             .GetStatus())
        << "an overflow to infinity";
}

}  // namespace
