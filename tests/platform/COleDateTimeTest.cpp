/*
 * Exercises COleDateTime and COleDateTimeSpan: building dates from parts, the day-count value
 * scale whose zero is 30 December 1899, turning Unix times into local time, calendar shifts, span
 * arithmetic and comparisons that depend on status. Most tests are tables of rows run in a loop
 * under SCOPED_TRACE, so a failure names its row. The helpers makeDate and expectParts link each
 * row's Parts to one constructor call and one set of getter checks. Tests that read local time pin
 * TZ with ScopedTimeZone, which must live for the whole test because its destructor puts the
 * previous zone back.
 */
#include "platform/COleDateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Parts
{
    // Calendar fields in the order the COleDateTime constructor and SetDateTime take them; months
    // and days count from 1.
    int year, month, day, hour, minute, second;
};

void expectParts(const COleDateTime& date, const Parts& expected)
{
    // ASSERT returns from this helper only, so a date that is not valid skips the field checks
    // while the calling loop goes on to its next row.
    ASSERT_EQ(date.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(date.GetYear(), expected.year);
    EXPECT_EQ(date.GetMonth(), expected.month);
    EXPECT_EQ(date.GetDay(), expected.day);
    EXPECT_EQ(date.GetHour(), expected.hour);
    EXPECT_EQ(date.GetMinute(), expected.minute);
    EXPECT_EQ(date.GetSecond(), expected.second);
    // GetParts must agree with the six single getters; comparing tuples reports all six fields in
    // one message.
    COleDateTime::Parts all{};
    ASSERT_TRUE(date.GetParts(all));
    EXPECT_EQ(std::tie(all.year, all.month, all.day, all.hour, all.minute, all.second),
              std::tie(expected.year, expected.month, expected.day, expected.hour, expected.minute, expected.second));
}

COleDateTime makeDate(const Parts& p)
{
    return COleDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second);
}

// Sets TZ for one test and restores the previous zone afterwards.
class ScopedTimeZone
{
public:
    // Records whether TZ was set at all, so the destructor can unset it instead of setting some
    // value; tzset makes the C library reread TZ after each change.
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ")) {
            m_hadOld = true;
            m_old = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_hadOld)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // False when TZ was absent at construction; m_old is then left unused.
    bool m_hadOld = false;
    std::string m_old;
};

TEST(COleDateTimeTest, BuildsOnlyDatesThatExist)
{
    struct Row
    {
        const char* name;
        Parts parts;
        bool valid;
    };
    // Rows cover the leap rules (2000 leaps, 1900 and 2023 do not), each field one step past its
    // range, and the year limits 100 and 9999. The extreme row, with INT_MAX and INT_MIN parts,
    // must still come out invalid and not wrap round into some real date.
    const std::vector<Row> rows = {
        {"epoch of the scale", {1899, 12, 30, 0, 0, 0}, true},
        {"ordinary moment", {2025, 1, 15, 13, 45, 30}, true},
        {"end of a day", {2024, 3, 31, 23, 59, 59}, true},
        {"29 February in a leap year", {2024, 2, 29, 0, 0, 0}, true},
        {"29 February 2000", {2000, 2, 29, 0, 0, 0}, true},
        {"29 February 1900 (no leap year)", {1900, 2, 29, 0, 0, 0}, false},
        {"29 February 2023", {2023, 2, 29, 0, 0, 0}, false},
        {"31 April", {2024, 4, 31, 0, 0, 0}, false},
        {"day 0", {2024, 5, 0, 0, 0, 0}, false},
        {"month 13", {2024, 13, 1, 0, 0, 0}, false},
        {"month 0", {2024, 0, 1, 0, 0, 0}, false},
        {"hour 24", {2024, 5, 1, 24, 0, 0}, false},
        {"minute 60", {2024, 5, 1, 0, 60, 0}, false},
        {"second 60", {2024, 5, 1, 0, 0, 60}, false},
        {"negative second", {2024, 5, 1, 0, 0, -1}, false},
        {"first supported day", {100, 1, 1, 0, 0, 0}, true},
        {"last supported second", {9999, 12, 31, 23, 59, 59}, true},
        {"year 99", {99, 12, 31, 0, 0, 0}, false},
        {"year 10000", {10000, 1, 1, 0, 0, 0}, false},
        {"extreme parts", {2024, 2147483647, -2147483647 - 1, 2147483647, 0, 0}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        COleDateTime date;
        // SetDateTime both returns the new status and stores it; a refused date then reports -1
        // from its getters, checked here through GetYear.
        const int status = date.SetDateTime(row.parts.year, row.parts.month, row.parts.day,
                                            row.parts.hour, row.parts.minute, row.parts.second);
        EXPECT_EQ(status, row.valid ? COleDateTime::valid : COleDateTime::invalid);
        if (row.valid)
            expectParts(date, row.parts);
        else
            EXPECT_EQ(date.GetYear(), -1);
    }
}

TEST(COleDateTimeTest, ValuesAroundTheStartOfTheScale)
{
    struct Row
    {
        const char* name;
        Parts parts;
        double value;
    };
    // Values count days from 30 December 1899; before it the whole part picks the day while the
    // fraction still runs forwards within it, so 29 December 06:00 is -1.25 (day -1, plus a
    // quarter day) and 18:00 that day is -1.75. 1 January 1900 is 2.0, two days after the zero.
    const std::vector<Row> rows = {
        {"30 December 1899", {1899, 12, 30, 0, 0, 0}, 0.0},
        {"31 December 1899 noon", {1899, 12, 31, 12, 0, 0}, 1.5},
        {"29 December 1899 06:00", {1899, 12, 29, 6, 0, 0}, -1.25},
        {"29 December 1899 18:00", {1899, 12, 29, 18, 0, 0}, -1.75},
        {"28 December 1899", {1899, 12, 28, 0, 0, 0}, -2.0},
        {"1 January 1900", {1900, 1, 1, 0, 0, 0}, 2.0},
        {"1 January 2000", {2000, 1, 1, 0, 0, 0}, 36526.0},
        {"1 January 100", {100, 1, 1, 0, 0, 0}, -657434.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const COleDateTime date = makeDate(row.parts);
        // Each row is checked both ways: parts to value, then the value back to parts.
        EXPECT_DOUBLE_EQ(date.value(), row.value);
        expectParts(COleDateTime(row.value), row.parts);
    }
}

TEST(COleDateTimeTest, LinearScaleMapsNegativeValues)
{
    // toLinear turns that scale into a plain time line: -1.25 is day -1 plus 0.25, so -1 + 0.25 =
    // -0.75, and fromLinear undoes it. Whole days and positive values are equal on both scales, as
    // 2.5 and -2.0 show.
    EXPECT_DOUBLE_EQ(COleDateTime::toLinear(-1.25), -0.75);
    EXPECT_DOUBLE_EQ(COleDateTime::fromLinear(-0.75), -1.25);
    EXPECT_DOUBLE_EQ(COleDateTime::toLinear(2.5), 2.5);
    EXPECT_DOUBLE_EQ(COleDateTime::fromLinear(-2.0), -2.0);
}

// The calendar's ends, on the value scale where a day before 1899 counts its
// time forwards: -657434.25 is 1 January 100, 06:00.
TEST(COleDateTimeTest, CalendarHoldsTheYears100To9999)
{
    struct Row
    {
        const char* name;
        double value;
        bool inCalendar;
    };
    // The bounds are inclusive on the value scale: -657434.25 still falls on 1 January 100, while
    // -657435.0 is the day before it; NaN and infinity lie outside the calendar.
    const Row rows[] = {
        {"1 January 100", -657434.0, true},
        {"1 January 100, 06:00", -657434.25, true},
        {"31 December 99", -657435.0, false},
        {"31 December 9999, 23:59", 2958465.999, true},
        {"1 January 10000", 2958466.0, false},
        {"not a number", std::nan(""), false},
        {"infinity", std::numeric_limits<double>::infinity(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(COleDateTime::IsInCalendar(row.value), row.inCalendar);
    }
    // MIN_YEAR and MAX_YEAR are the same limits seen through the constructor.
    EXPECT_TRUE(COleDateTime(COleDateTime::MIN_YEAR, 1, 1, 0, 0, 0).isValid());
    EXPECT_FALSE(COleDateTime(COleDateTime::MIN_YEAR - 1, 12, 31, 0, 0, 0).isValid());
    EXPECT_TRUE(COleDateTime(COleDateTime::MAX_YEAR, 12, 31, 23, 59, 59).isValid());
    EXPECT_FALSE(COleDateTime(COleDateTime::MAX_YEAR + 1, 1, 1, 0, 0, 0).isValid());
}

TEST(COleDateTimeTest, SubtractingDaysKeepsTimeAcrossTheStartOfTheScale)
{
    struct Row
    {
        const char* name;
        Parts from;
        double days;
        Parts expected;
    };
    // Subtraction works on the linear scale, so the time of day survives crossing zero. Example: 1
    // January 1900 06:00 is 2.25; minus 3 gives -0.75 linear, which maps back to -1.25, 29
    // December 06:00. A negative span adds: 29 December 18:00 is -0.25 linear, plus 2 is 1.75, 31
    // December 18:00.
    const std::vector<Row> rows = {
        {"one week from 31 March", {2024, 3, 31, 0, 0, 0}, 7, {2024, 3, 24, 0, 0, 0}},
        {"four weeks across February", {2024, 3, 10, 8, 30, 0}, 28, {2024, 2, 11, 8, 30, 0}},
        {"into the days before 1899", {1900, 1, 1, 6, 0, 0}, 3, {1899, 12, 29, 6, 0, 0}},
        {"within the days before 1899", {1899, 12, 29, 6, 0, 0}, 1, {1899, 12, 28, 6, 0, 0}},
        {"back over the start of the scale", {1899, 12, 29, 18, 0, 0}, -2, {1899, 12, 31, 18, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectParts(makeDate(row.from) - COleDateTimeSpan(row.days), row.expected);
    }
}

TEST(COleDateTimeTest, SpanRangeAndStatusPropagation)
{
    // Spans up to 3615897 days either side of zero are valid; half a day more, or one day more
    // below zero, makes the span invalid.
    EXPECT_TRUE(COleDateTimeSpan(3615897.0).isValid());
    EXPECT_TRUE(COleDateTimeSpan(-3615897.0).isValid());
    EXPECT_FALSE(COleDateTimeSpan(3615897.5).isValid());
    EXPECT_FALSE(COleDateTimeSpan(-3615898.0).isValid());
    // Arguments are days, hours, minutes and seconds: 1 day plus 6 hours gives 1.25 days.
    EXPECT_DOUBLE_EQ(COleDateTimeSpan(1, 6, 0, 0).GetTotalDays(), 1.25);

    const COleDateTime date(2024, 3, 31, 0, 0, 0);
    // A result outside the calendar is invalid; an invalid or null date keeps its own status
    // through the subtraction.
    EXPECT_EQ((date - COleDateTimeSpan(5000000.0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((COleDateTime(0.0, COleDateTime::invalid) - COleDateTimeSpan(1.0)).GetStatus(),
              COleDateTime::invalid);
    EXPECT_EQ((COleDateTime(0.0, COleDateTime::null) - COleDateTimeSpan(1.0)).GetStatus(),
              COleDateTime::null);
    // Leaving the supported years makes the result invalid.
    EXPECT_EQ((COleDateTime(100, 1, 1, 0, 0, 0) - COleDateTimeSpan(1.0)).GetStatus(),
              COleDateTime::invalid);

    // Date minus date is measured on the linear scale too: 2.0 - (-0.75) = 2.75, not 2.0 - (-1.25)
    // = 3.25.
    const COleDateTimeSpan between = COleDateTime(1900, 1, 1, 0, 0, 0) - COleDateTime(1899, 12, 29, 6, 0, 0);
    EXPECT_DOUBLE_EQ(between.GetTotalDays(), 2.75);
    // A null or invalid operand passes its status on to the resulting span.
    EXPECT_EQ((date - COleDateTime(0.0, COleDateTime::null)).GetStatus(), COleDateTimeSpan::null);
    EXPECT_EQ((date - COleDateTime(0.0, COleDateTime::invalid)).GetStatus(), COleDateTimeSpan::invalid);
}

TEST(COleDateTimeTest, CalendarShiftsLowerTheDayToTheMonthEnd)
{
    struct Row
    {
        const char* name;
        Parts from;
        bool years;
        int n;
        Parts expected;
    };
    // Shifts move the year or month and lower the day to the target month's length, 28 or 29 in
    // February; every expected time is 00:00, so the time of day is dropped.
    const std::vector<Row> rows = {
        {"31 March 2023 minus a month", {2023, 3, 31, 10, 0, 0}, false, -1, {2023, 2, 28, 0, 0, 0}},
        {"31 March 2024 minus a month", {2024, 3, 31, 0, 0, 0}, false, -1, {2024, 2, 29, 0, 0, 0}},
        {"15 January 2025 minus two months", {2025, 1, 15, 0, 0, 0}, false, -2, {2024, 11, 15, 0, 0, 0}},
        {"31 May minus a month", {2024, 5, 31, 12, 0, 0}, false, -1, {2024, 4, 30, 0, 0, 0}},
        {"31 July minus four months", {2024, 7, 31, 0, 0, 0}, false, -4, {2024, 3, 31, 0, 0, 0}},
        {"December plus one month", {2024, 12, 31, 0, 0, 0}, false, 1, {2025, 1, 31, 0, 0, 0}},
        {"29 February 2024 minus a year", {2024, 2, 29, 0, 0, 0}, true, -1, {2023, 2, 28, 0, 0, 0}},
        {"29 February 2024 minus four years", {2024, 2, 29, 23, 59, 59}, true, -4, {2020, 2, 29, 0, 0, 0}},
        {"ordinary day minus two years", {2024, 8, 17, 0, 0, 0}, true, -2, {2022, 8, 17, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        COleDateTime date = makeDate(row.from);
        // AddYears and AddMonths change the date in place and return true on success.
        EXPECT_TRUE(row.years ? date.AddYears(row.n) : date.AddMonths(row.n));
        expectParts(date, row.expected);
    }
}

TEST(COleDateTimeTest, CalendarShiftsFailOnInvalidOrUnreachableDates)
{
    struct Row
    {
        const char* name;
        COleDateTime from;
        bool years;
        int n;
    };
    // Each row must fail and leave the date invalid: a date that is not valid to start with, a
    // target year below 100, and counts at the int limits, which must be refused and not overflow.
    const std::vector<Row> rows = {
        {"invalid date, months", COleDateTime(0.0, COleDateTime::invalid), false, -1},
        {"null date, years", COleDateTime(0.0, COleDateTime::null), true, -1},
        // Only one wrap of the month is made.
        {"more than a year back", COleDateTime(2024, 1, 15, 0, 0, 0), false, -13},
        {"before the year 100", COleDateTime(100, 6, 1, 0, 0, 0), true, -1},
        {"extreme count", COleDateTime(2024, 1, 15, 0, 0, 0), true, -2147483647 - 1},
        {"extreme month count", COleDateTime(2024, 1, 15, 0, 0, 0), false, 2147483647},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        COleDateTime date = row.from;
        EXPECT_FALSE(row.years ? date.AddYears(row.n) : date.AddMonths(row.n));
        EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
    }
}

TEST(COleDateTimeTest, ComparisonsRespectStatus)
{
    const COleDateTime early(2024, 1, 1, 0, 0, 0);
    const COleDateTime late(2024, 1, 1, 0, 0, 1);
    // Two invalid dates holding different values, and one null date; the comments on the next two
    // lines give their values on the scale.
    const COleDateTime invalid(0.0, COleDateTime::invalid);
    const COleDateTime otherInvalid(5.0, COleDateTime::invalid);
    const COleDateTime null(0.0, COleDateTime::null);
    const COleDateTime beforeScale(1899, 12, 29, 18, 0, 0);  // -1.75
    const COleDateTime afterBeforeScale(1899, 12, 29, 6, 0, 0);  // -1.25

    struct Row
    {
        const char* name;
        COleDateTime a, b;
        bool less, greater, equal, greaterOrEqual;
    };
    // Ordering follows the linear scale: -1.25 is -0.75 linear and -1.75 is -0.25, so 06:00 sorts
    // before 18:00 on that day, and -0.5 and 0.5 both mean 30 December noon. Any comparison with
    // an invalid date is false, even with itself, while != stays the negation of ==. Two nulls are
    // equal whatever their values; a valid date against null matches nothing.
    const std::vector<Row> rows = {
        {"valid earlier", early, late, true, false, false, false},
        {"valid later", late, early, false, true, false, true},
        {"valid equal", early, early, false, false, true, true},
        {"before 1899 on the linear scale", afterBeforeScale, beforeScale, true, false, false, false},
        {"same moment, two spellings", COleDateTime(-0.5), COleDateTime(0.5), false, false, true, true},
        {"valid against invalid", late, invalid, false, false, false, false},
        {"invalid against valid", invalid, early, false, false, false, false},
        {"two invalid values", invalid, otherInvalid, false, false, false, false},
        {"same invalid value", invalid, invalid, false, false, false, false},
        {"two null values", null, COleDateTime(7.0, COleDateTime::null), false, false, true, true},
        {"valid against null", late, null, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.a < row.b, row.less);
        EXPECT_EQ(row.a > row.b, row.greater);
        EXPECT_EQ(row.a == row.b, row.equal);
        EXPECT_EQ(row.a != row.b, !row.equal);
        EXPECT_EQ(row.a >= row.b, row.greaterOrEqual);
        EXPECT_EQ(row.a <= row.b, row.less || row.equal);
    }
}

TEST(COleDateTimeTest, FileTimesBecomeLocalTime)
{
    // Europe/Berlin is UTC+1 in winter and UTC+2 in summer, so each row's local hour shows which
    // offset applied on its own date.
    ScopedTimeZone berlin("Europe/Berlin");
    struct Row
    {
        const char* name;
        time_t utc;
        Parts local;
    };
    const std::vector<Row> rows = {
        {"winter time", 1704067200, {2024, 1, 1, 1, 0, 0}},  // 2024-01-01 00:00 UTC
        {"summer time of its own date", 1719792000, {2024, 7, 1, 2, 0, 0}},  // 2024-07-01 00:00 UTC
        {"before the Unix epoch", -86400, {1969, 12, 31, 1, 0, 0}},  // 1969-12-31 00:00 UTC
        {"before 1899", -2209161600 - 86400, {1899, 12, 29, 1, 0, 0}},  // 1899-12-29 00:00 UTC
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // FromTimeT turns UTC seconds into local parts; negative times and dates before the
        // scale's zero must convert as well.
        expectParts(COleDateTime::FromTimeT(row.utc), row.local);
    }
    // Sub-second parts are dropped.
    expectParts(COleDateTime::FromFileTime(timespec{1704067200, 999999999}), {2024, 1, 1, 1, 0, 0});
}

TEST(COleDateTimeTest, FileTimesOutsideTheSupportedYearsAreInvalid)
{
    // Under UTC the boundary second is exact: year10000 - 1 is the last second of 9999.
    ScopedTimeZone utc("UTC");
    const time_t year10000 = 253402300800;  // 10000-01-01 00:00 UTC
    EXPECT_EQ(COleDateTime::FromTimeT(year10000).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime::FromTimeT(year10000 - 1).GetYear(), 9999);
    // INT64_MAX checks that a time far past any calendar is refused instead of overflowing.
    EXPECT_EQ(COleDateTime::FromTimeT(INT64_MAX).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime::FromTimeT(-62135596800).GetStatus(), COleDateTime::invalid);  // year 1
    COleDateTime::Parts parts{};
    // GetParts fails for invalid and null dates and for a valid status holding a value the
    // calendar cannot show.
    EXPECT_FALSE(COleDateTime::FromTimeT(year10000).GetParts(parts));
    EXPECT_FALSE(COleDateTime(0.0, COleDateTime::null).GetParts(parts));
    EXPECT_FALSE(COleDateTime(1e9).GetParts(parts));  // valid status, value off the scale
}

TEST(COleDateTimeTest, CurrentTimeIsWholeSecondsOfLocalTime)
{
    // Reading time() before and after the call allows for a second boundary passing during the
    // test.
    const time_t before = time(nullptr);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const time_t after = time(nullptr);
    ASSERT_TRUE(now.isValid());
    EXPECT_GE(now, COleDateTime::FromTimeT(before));
    EXPECT_LE(now, COleDateTime::FromTimeT(after));
    // Rebuilding from the parts gives an equal date only when the value carries no fraction of a
    // second.
    EXPECT_EQ(now, COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(),
                                now.GetHour(), now.GetMinute(), now.GetSecond()));
}

} // namespace
