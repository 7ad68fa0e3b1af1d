#pragma once

#include <cstdint>
#include <ctime>

class COleDateTimeSpan;

// A point in local time: days since 30 December 1899 00:00, the fraction being
// the time of day. Before that day the whole part counts backwards while the
// fraction still counts forwards (-1.25 is 29 December 1899, 06:00).
class COleDateTime
{
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    // The calendar a date-time can show: 1 January 100 to 31 December 9999.
    static constexpr int MIN_YEAR = 100;
    static constexpr int MAX_YEAR = 9999;
    // Whether value is finite and lies within that calendar.
    static bool IsInCalendar(double value);

    COleDateTime() = default;
    COleDateTime(double value, DateTimeStatus status = valid) : m_dt(value), m_status(status) {}
    // Builds a validated date; see SetDateTime.
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    // Valid only when the six parts describe a real moment (no 31 April, no
    // 29 February outside leap years); otherwise the value becomes invalid.
    // Returns 0 on success, as the status of the result.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);

    // Current local date and time in whole seconds.
    static COleDateTime GetCurrentTime();
    // A file time (UTC) as local time; invalid when the conversion fails.
    static COleDateTime FromFileTime(const timespec& utc);
    static COleDateTime FromTimeT(time_t utc);

    double value() const { return m_dt; }
    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    bool isValid() const { return m_status == valid; }

    struct Parts
    {
        int year, month, day, hour, minute, second;
    };
    // All six calendar parts from one conversion; false when the value is not valid.
    bool GetParts(Parts& parts) const;
    // Calendar parts; -1 when the value is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;

    // Calendar shifts to 00:00:00 of the target day, the day lowered to the
    // last day of the target month where needed. False (and invalid) on failure.
    bool AddMonths(int n);
    bool AddYears(int n);

    // Earlier and later hold only when both values are valid. Equal holds for
    // two valid equal values and for two null values.
    bool operator==(const COleDateTime& other) const;
    bool operator!=(const COleDateTime& other) const { return !(*this == other); }
    bool operator<(const COleDateTime& other) const;
    bool operator>(const COleDateTime& other) const;
    bool operator<=(const COleDateTime& other) const;
    bool operator>=(const COleDateTime& other) const;

    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    // The value on a continuous scale: -1.25 becomes -0.75.
    static double toLinear(double value);
    static double fromLinear(double linear);

private:
    // Sets year-month-day 00:00:00, lowering the day to 28 at most until the
    // date exists.
    bool setLastValidDay(std::int64_t year, std::int64_t month, int day);

    double m_dt = 0.0;
    DateTimeStatus m_status = valid;
};

// A span of days; invalid outside plus or minus 3615897 days.
class COleDateTimeSpan
{
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() = default;
    explicit COleDateTimeSpan(double days);
    COleDateTimeSpan(long days, int hours, int minutes, int seconds);
    // A span with the given status, no range check (null and invalid results).
    static COleDateTimeSpan fromParts(double days, DateTimeSpanStatus status);

    double GetTotalDays() const { return m_span; }
    DateTimeSpanStatus GetStatus() const { return m_status; }
    bool isValid() const { return m_status == valid; }

private:
    double m_span = 0.0;
    DateTimeSpanStatus m_status = valid;
};
