// Dates of the Gregorian calendar, as nubocheck walks them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace nubo::check {

struct Date {
    int year;
    int month;  // 1..12
    int day;    // 1..31
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);
// 0 Sunday .. 6 Saturday.
int weekdayOf(const Date& date);
platform::Today todayFor(const Date& date);
// Today in the local time zone, as the system tells it.
Date localToday();
// YYYY-MM-DD, years 1 to 9999.
std::optional<Date> parseDate(std::string_view text);
std::string formatDate(const Date& date);

const char* weekdayName(int weekday);  // "Sunday"
const char* monthName(int month);      // "January"

}  // namespace nubo::check
