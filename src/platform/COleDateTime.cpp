/*
 * Converts between the stored date value and calendar parts through a continuous linear day scale.
 * toLinear and fromLinear translate the stored form, whose fraction counts forwards even before
 * day zero, and the helpers in the anonymous namespace turn linear days into proleptic Gregorian
 * dates by way of days since 1970. Setting a date builds the linear value, converts it back and
 * keeps it only when the parts come back unchanged, which rejects rolled-over input. Comparisons
 * and arithmetic all work on the linear scale; in arithmetic a null operand wins over an invalid
 * one.
 */
#include "platform/COleDateTime.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace {

// The calendar's first day (1 January 100) and the day after its last
// (1 January 10000) on the linear scale.
constexpr double MIN_LINEAR = -657434.0;
constexpr double END_LINEAR = 2958466.0;
constexpr std::int64_t DAYS_1899_TO_1970 = 25569;
constexpr std::int64_t SECONDS_PER_DAY = 86400;
constexpr double MAX_SPAN_DAYS = 3615897.0;

struct CalendarParts
{
    std::int64_t year, month, day, hour, minute, second;
};

// Days since 1 January 1970 of a proleptic Gregorian date (month 1..12).
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // Counting years from March puts 29 February at the end of the year, so January and February
    // belong to the year before; for 1970-01-01 year becomes 1969 and the function returns 0.
    year -= month <= 2;
    // An era is a 400-year Gregorian cycle of 146097 days; subtracting 399 makes the division
    // round down for negative years.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // Maps March..February to 0..11 and counts days from 1 March; for January, (153 * 10 + 2) / 5
    // = 306.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Inverse of daysFromCivil: days 0 gives era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306,
// monthIndex 10, and so 1970-01-01.
void civilFromDays(std::int64_t days, CalendarParts& parts)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    parts.day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    parts.month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    parts.year = yearOfEra + era * 400 + (parts.month <= 2);
}

bool isInRange(double linear)
{
    // Half-open: END_LINEAR itself, the day after the calendar's last, is already outside.
    return linear >= MIN_LINEAR && linear < END_LINEAR;
}

// The calendar parts of a value, rounded to the nearest second; nothing when
// the value lies outside the supported range.
std::optional<CalendarParts> partsOf(double value)
{
    const double linear = COleDateTime::toLinear(value);
    if (!isInRange(linear))
        return std::nullopt;
    // floor gives the day number on the linear scale even for negative values, leaving a fraction
    // in [0, 1).
    std::int64_t days = static_cast<std::int64_t>(std::floor(linear));
    std::int64_t seconds = std::llround((linear - static_cast<double>(days)) * SECONDS_PER_DAY);
    // Rounding can reach a whole day, e.g. a fraction of 0.9999999 gives 86400 seconds, which
    // carries into the next day at 00:00:00.
    if (seconds >= SECONDS_PER_DAY) {
        ++days;
        seconds -= SECONDS_PER_DAY;
    }
    CalendarParts parts{};
    // Linear day 0 is 30 December 1899, and 25569 days later is 1 January 1970, the origin of
    // civilFromDays.
    civilFromDays(days - DAYS_1899_TO_1970, parts);
    // isInRange does not cover this: 31 December 9999 23:59:59.6 rounds into 1 January 10000.
    if (parts.year > COleDateTime::MAX_YEAR)
        return std::nullopt;
    parts.hour = seconds / 3600;
    parts.minute = seconds / 60 % 60;
    parts.second = seconds % 60;
    return parts;
}

// Like the variant-time conversion: out-of-range months, days and times roll
// over into the neighbouring units instead of failing.
double linearFromParts(const CalendarParts& parts)
{
    const std::int64_t monthIndex = parts.month - 1;
    // Floor division by 12: month 14 gives a carry of 1 and February of the next year, month 0
    // gives (-12) / 12 = -1 and December of the year before.
    const std::int64_t yearCarry = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
    const std::int64_t days = daysFromCivil(parts.year + yearCarry, monthIndex - yearCarry * 12 + 1, 1)
        + DAYS_1899_TO_1970 + parts.day - 1;
    const std::int64_t seconds = parts.hour * 3600 + parts.minute * 60 + parts.second;
    // The result is on the linear scale; callers turn it into the stored form with fromLinear.
    return static_cast<double>(days) + static_cast<double>(seconds) / SECONDS_PER_DAY;
}

bool sameParts(const CalendarParts& a, const CalendarParts& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day
        && a.hour == b.hour && a.minute == b.minute && a.second == b.second;
}

// member selects which of the six parts to return; -1 both for a value that is not valid and for
// one outside the calendar.
int calendarPart(const COleDateTime& date, std::int64_t CalendarParts::*member)
{
    if (!date.isValid())
        return -1;
    const std::optional<CalendarParts> parts = partsOf(date.value());
    return parts ? static_cast<int>((*parts).*member) : -1;
}

} // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

bool COleDateTime::IsInCalendar(double value)
{
    return std::isfinite(value) && isInRange(toLinear(value));
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const CalendarParts wanted{year, month, day, hour, minute, second};
    // Reset first, so every early return leaves the object invalid with value 0.
    m_dt = 0.0;
    m_status = invalid;
    // Years outside the calendar are refused before any conversion.
    if (year < COleDateTime::MIN_YEAR || year > COleDateTime::MAX_YEAR)
        return m_status;
    const double linear = linearFromParts(wanted);
    if (!isInRange(linear))
        return m_status;
    // Converting back rejects what the conversion rolled over (31 April).
    const std::optional<CalendarParts> actual = partsOf(fromLinear(linear));
    // The round trip catches every rolled-over part: 31 April comes back as 1 May, hour 24 as the
    // next day, and both stay invalid.
    if (actual && sameParts(*actual, wanted)) {
        m_dt = fromLinear(linear);
        m_status = valid;
    }
    return m_status;
}

COleDateTime COleDateTime::GetCurrentTime()
{
    return FromTimeT(time(nullptr));
}

COleDateTime COleDateTime::FromFileTime(const timespec& utc)
{
    // Sub-second parts are dropped, as the variant-time conversion does.
    return FromTimeT(utc.tv_sec);
}

COleDateTime COleDateTime::FromTimeT(time_t utc)
{
    // Starts invalid, so a failed localtime_r or an out-of-range year returns an invalid value.
    COleDateTime result(0.0, invalid);
    tm local{};
    if (localtime_r(&utc, &local) == nullptr)
        return result;
    // tm_year counts years since 1900.
    if (local.tm_year > COleDateTime::MAX_YEAR - 1900 || local.tm_year < COleDateTime::MIN_YEAR - 1900)
        return result;
    // SetDateTime decides the final status of result.
    result.SetDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min, local.tm_sec);
    return result;
}

bool COleDateTime::GetParts(Parts& parts) const
{
    // A value that is not valid skips the conversion entirely and gives false.
    const std::optional<CalendarParts> calendar = isValid() ? partsOf(m_dt) : std::nullopt;
    if (!calendar)
        return false;
    parts = {static_cast<int>(calendar->year), static_cast<int>(calendar->month), static_cast<int>(calendar->day),
             static_cast<int>(calendar->hour), static_cast<int>(calendar->minute), static_cast<int>(calendar->second)};
    return true;
}

int COleDateTime::GetYear() const { return calendarPart(*this, &CalendarParts::year); }
int COleDateTime::GetMonth() const { return calendarPart(*this, &CalendarParts::month); }
int COleDateTime::GetDay() const { return calendarPart(*this, &CalendarParts::day); }
int COleDateTime::GetHour() const { return calendarPart(*this, &CalendarParts::hour); }
int COleDateTime::GetMinute() const { return calendarPart(*this, &CalendarParts::minute); }
int COleDateTime::GetSecond() const { return calendarPart(*this, &CalendarParts::second); }

bool COleDateTime::AddMonths(int n)
{
    // On a value that is not valid GetYear is -1, which setLastValidDay refuses, so the result
    // stays invalid.
    std::int64_t year = GetYear();
    std::int64_t month = std::int64_t{GetMonth()} + n;
    // One wrap only: the form never shifts by more than a year.
    if (month <= 0) {
        month += 12;
        --year;
    } else if (month > 12) {
        month -= 12;
        ++year;
    }
    // The time of day is dropped; the target is 00:00:00.
    return setLastValidDay(year, month, GetDay());
}

bool COleDateTime::AddYears(int n)
{
    return setLastValidDay(std::int64_t{GetYear()} + n, GetMonth(), GetDay());
}

bool COleDateTime::setLastValidDay(std::int64_t year, std::int64_t month, int day)
{
    // No day of a month that does not exist can succeed; this also keeps the
    // parts within int for SetDateTime.
    if (year < COleDateTime::MIN_YEAR || year > COleDateTime::MAX_YEAR || month < 1 || month > 12) {
        *this = COleDateTime(0.0, invalid);
        return false;
    }
    // E.g. 31 January plus one month tries 31, 30 and 29 February (valid in leap years), then 28.
    while (SetDateTime(static_cast<int>(year), static_cast<int>(month), day, 0, 0, 0) != valid) {
        // When even this day fails, SetDateTime has already made the value invalid.
        if (day <= 28)
            return false;
        --day;
    }
    return true;
}

bool COleDateTime::operator==(const COleDateTime& other) const
{
    // Statuses must match; two invalid values are never equal.
    if (m_status != other.m_status)
        return false;
    if (m_status == valid)
        return toLinear(m_dt) == toLinear(other.m_dt);
    return m_status == null;
}

bool COleDateTime::operator<(const COleDateTime& other) const
{
    // The linear scale keeps negative values in order: 29 December 1899 06:00 (-1.25) becomes
    // -0.75 and 18:00 (-1.75) becomes -0.25, so the earlier time compares lower.
    return isValid() && other.isValid() && toLinear(m_dt) < toLinear(other.m_dt);
}

bool COleDateTime::operator>(const COleDateTime& other) const
{
    return other < *this;
}

bool COleDateTime::operator<=(const COleDateTime& other) const
{
    // For two invalid values neither test holds, so this is false.
    return *this < other || *this == other;
}

bool COleDateTime::operator>=(const COleDateTime& other) const
{
    return *this > other || *this == other;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    // fromParts keeps the span's status unchanged and skips the range check of the constructor.
    return *this + COleDateTimeSpan::fromParts(-span.GetTotalDays(), span.GetStatus());
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    // null is checked before invalid, so null plus an invalid span is null.
    if (m_status == null || span.GetStatus() == COleDateTimeSpan::null)
        return COleDateTime(0.0, null);
    if (m_status == invalid || span.GetStatus() == COleDateTimeSpan::invalid)
        return COleDateTime(0.0, invalid);
    const double linear = toLinear(m_dt) + span.GetTotalDays();
    // Sums outside the calendar become invalid rather than being clamped.
    if (!isInRange(linear))
        return COleDateTime(0.0, invalid);
    // Back to the stored form, with status valid.
    return COleDateTime(fromLinear(linear));
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    if (m_status == null || other.m_status == null)
        return COleDateTimeSpan::fromParts(0.0, COleDateTimeSpan::null);
    if (m_status == invalid || other.m_status == invalid)
        return COleDateTimeSpan::fromParts(0.0, COleDateTimeSpan::invalid);
    // The span constructor applies its own range check to the difference.
    return COleDateTimeSpan(toLinear(m_dt) - toLinear(other.m_dt));
}

double COleDateTime::toLinear(double value)
{
    if (value >= 0.0)
        return value;
    // ceil(-1.25) is -1, and -1 + (-1 - -1.25) gives -0.75.
    const double whole = std::ceil(value);
    return whole + (whole - value);
}

double COleDateTime::fromLinear(double linear)
{
    if (linear >= 0.0)
        return linear;
    // The inverse: floor(-0.75) is -1, and -1 - (-0.75 - -1) gives -1.25.
    const double whole = std::floor(linear);
    return whole - (linear - whole);
}

COleDateTimeSpan::COleDateTimeSpan(double days)
    : m_span(days), m_status(std::fabs(days) <= MAX_SPAN_DAYS ? valid : invalid)
{
}

COleDateTimeSpan::COleDateTimeSpan(long days, int hours, int minutes, int seconds)
    : COleDateTimeSpan(static_cast<double>(days)
                       + (hours * 3600.0 + minutes * 60.0 + seconds) / SECONDS_PER_DAY)
{
}

COleDateTimeSpan COleDateTimeSpan::fromParts(double days, DateTimeSpanStatus status)
{
    COleDateTimeSpan span;
    span.m_span = days;
    span.m_status = status;
    return span;
}
