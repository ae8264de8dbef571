/*
 * Does Gregorian date arithmetic and turns dates into text and back. A Date is a plain value that
 * checks nothing itself, so parseDate does the range checks for text; daysInMonth and weekdayOf
 * index their tables by month unchecked and need 1 to 12. todayFor adds the weekday from weekdayOf
 * to a Date for the platform's form, and localToday goes the other way.
 */
#include "check/model/calendar.h"

#include <cstdio>

#include "check/platform/process.h"

namespace nubo::check {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year)) return 29;
    return days[month - 1];
}

int weekdayOf(const Date& date) {
    // Sakamoto's method.
    constexpr int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so a leap day takes effect only from March
    // on. For 2024-02-29, y is 2023 and the sum 2023 + 505 - 20 + 5 + 3 + 29 = 2545 leaves 4,
    // Thursday.
    int y = date.month < 3 ? date.year - 1 : date.year;
    return (y + y / 4 - y / 100 + y / 400 + offsets[date.month - 1] + date.day) % 7;
}

platform::Today todayFor(const Date& date) {
    return platform::Today{static_cast<std::uint16_t>(date.year), static_cast<std::uint8_t>(date.month),
                           static_cast<std::uint8_t>(date.day), static_cast<std::uint8_t>(weekdayOf(date))};
}

Date localToday() {
    platform::Today today = systemToday();
    return Date{today.year, today.month, today.day};
}

std::optional<Date> parseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // A part with a non-digit is -1, so the checks against 1 reject it along with zeros. The month
    // must pass before it reaches daysInMonth.
    Date date{number(0, 4), number(5, 2), number(8, 2)};
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1) return std::nullopt;
    if (date.day > daysInMonth(date.year, date.month)) return std::nullopt;
    return date;
}

std::string formatDate(const Date& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

const char* weekdayName(int weekday) {
    constexpr const char* names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return weekday >= 0 && weekday < 7 ? names[weekday] : "?";
}

const char* monthName(int month) {
    constexpr const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? names[month - 1] : "?";
}

}  // namespace nubo::check
