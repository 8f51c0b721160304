#include "platform/OleDateTime.h"

#include "platform/Automation.h"
#include "platform/Timer.h"

#include <cmath>

namespace {

// Linear days: 1 January 100 to the end of 31 December 9999.
constexpr double kFirstDay = -657434.0;
constexpr double kEndOfLastDay = 2958466.0;

// The day count of an automation date on a line that runs forward through 30 December
// 1899: a negative date keeps its day in the whole part and its time of day, counted
// forward, in the fraction.
double LinearOf(DATE date) {
    if (!(date < 0.0)) return date;
    const double day = std::trunc(date);
    return day + (day - date);
}

DATE DateOf(double linear) {
    if (!(linear < 0.0)) return linear;
    const double day = std::floor(linear);
    return day - (linear - day);
}

bool InRange(double linear) { return kFirstDay <= linear && linear < kEndOfLastDay; }

COleDateTimeSpan::DateTimeSpanStatus Combined(COleDateTimeSpan::DateTimeSpanStatus a,
                                              COleDateTimeSpan::DateTimeSpanStatus b) {
    if (a == COleDateTimeSpan::null || b == COleDateTimeSpan::null) return COleDateTimeSpan::null;
    if (a != COleDateTimeSpan::valid || b != COleDateTimeSpan::valid)
        return COleDateTimeSpan::invalid;
    return COleDateTimeSpan::valid;
}

COleDateTimeSpan SpanOf(double days, COleDateTimeSpan::DateTimeSpanStatus status) {
    COleDateTimeSpan span(days);
    if (status == COleDateTimeSpan::valid && !std::isfinite(days))
        status = COleDateTimeSpan::invalid;
    span.SetStatus(status);
    return span;
}

// The date `days` after `date`, with the status the operands give it.
COleDateTime Shifted(const COleDateTime& date, const COleDateTimeSpan& span, double days) {
    COleDateTime result;
    if (date.GetStatus() == COleDateTime::null || span.GetStatus() == COleDateTimeSpan::null) {
        result.SetStatus(COleDateTime::null);
        return result;
    }
    if (date.GetStatus() != COleDateTime::valid || span.GetStatus() != COleDateTimeSpan::valid) {
        result.SetStatus(COleDateTime::invalid);
        return result;
    }
    const double linear = LinearOf(date.m_dt) + days;
    if (!InRange(linear)) {
        result.SetStatus(COleDateTime::invalid);
        return result;
    }
    result.m_dt = DateOf(linear);
    return result;
}

COleDateTimeSpan::DateTimeSpanStatus SpanStatusOf(COleDateTime::DateTimeStatus status) {
    switch (status) {
    case COleDateTime::valid:
        return COleDateTimeSpan::valid;
    case COleDateTime::null:
        return COleDateTimeSpan::null;
    default:
        return COleDateTimeSpan::invalid;
    }
}

}  // namespace

COleDateTimeSpan::COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) {
    SetDateTimeSpan(days, hours, minutes, seconds);
}

void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds) {
    m_span = static_cast<double>(days) + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
    m_status = valid;
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const {
    return SpanOf(m_span + other.m_span, Combined(m_status, other.m_status));
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const {
    return SpanOf(m_span - other.m_span, Combined(m_status, other.m_status));
}

COleDateTimeSpan COleDateTimeSpan::operator-() const { return SpanOf(-m_span, m_status); }

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& other) const {
    return m_status == other.m_status && m_span == other.m_span;
}

bool COleDateTimeSpan::operator<(const COleDateTimeSpan& other) const {
    return m_span < other.m_span;
}

COleDateTime& COleDateTime::operator=(DATE date) {
    m_dt = date;
    m_status = valid;
    return *this;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
    return Shifted(*this, span, span.m_span);
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const {
    return Shifted(*this, span, -span.m_span);
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
    const auto status = Combined(SpanStatusOf(m_status), SpanStatusOf(other.m_status));
    if (status != COleDateTimeSpan::valid) return SpanOf(0.0, status);
    return SpanOf(LinearOf(m_dt) - LinearOf(other.m_dt), status);
}

bool COleDateTime::operator==(const COleDateTime& other) const {
    return m_status == other.m_status && LinearOf(m_dt) == LinearOf(other.m_dt);
}

bool COleDateTime::operator<(const COleDateTime& other) const {
    return LinearOf(m_dt) < LinearOf(other.m_dt);
}

COleDateTime COleDateTime::GetCurrentTime() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    COleDateTime result;
    if (!SystemTimeToVariantTime(&now, &result.m_dt)) result.SetStatus(invalid);
    return result;
}
