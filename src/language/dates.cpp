/*
 * Converts a count of days or seconds from the start of a reference year into a date text, by
 * taking off whole 400-year periods, then years, then months. The seconds form splits off the time
 * of day and leaves the date to the days form.
 */
#include "language/dates.h"

#include <cstdio>

#include "common/bounds.h"

namespace morvane {
namespace {

// 400 * 365 days plus 97 leap days: 100 multiples of 4, less 4 centuries, plus the one divisible
// by 400.
constexpr std::int64_t K_days_in_400_years = 146097;

int get_days_in_year(std::int64_t year) {
    return is_leap_year(year) ? 366 : 365;
}

int get_days_in_month(std::int64_t year, int month) {
    constexpr int K_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Months count from 1.
    return month == 2 && is_leap_year(year) ? 29 : K_days[month - 1];
}

}  // namespace

bool is_leap_year(std::int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::string get_string_from_days(std::int32_t ref_year, std::int32_t number_of_days) {
    if (ref_year < 1583) {
        return "Reference year must be >= 1583";
    }
    if (number_of_days < 0) {
        return "Number of days must be >= 0";
    }
    // The calendar repeats every 400 years.
    std::int64_t year = ref_year + number_of_days / K_days_in_400_years * 400;
    // The remainder is below 146097, which keeps the loop over years under 400 rounds.
    auto days = static_cast<int>(number_of_days % K_days_in_400_years);
    spend_steps(K_steps_per_statement + days / 1000);
    for (; days >= get_days_in_year(year); ++year) {
        days -= get_days_in_year(year);
    }
    int month = 1;
    // From 2000, 59 days lose the 31 of January; the 28 left are fewer than February's 29, which
    // gives 2000/02/29.
    for (; days >= get_days_in_month(year, month); ++month) {
        days -= get_days_in_month(year, month);
    }
    char text[48];
    // `days` is now counted from zero within the month.
    std::snprintf(text, sizeof text, "%lld/%02d/%02d", static_cast<long long>(year), month, days + 1);
    return text;
}

std::string get_string_from_seconds(std::int32_t ref_year, std::int64_t number_of_seconds) {
    if (number_of_seconds < 0) {
        return "Number of seconds must be >= 0";
    }
    const auto seconds = static_cast<int>(number_of_seconds % 86400);
    char time[16];
    std::snprintf(time, sizeof time, " %02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return get_string_from_days(ref_year, static_cast<std::int32_t>(number_of_seconds / 86400)) + time;
}

}  // namespace morvane
