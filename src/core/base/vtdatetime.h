// The date-time value used across the program: days since 1899-12-30 as a
// double, the fraction being the time of day, in local time. 0 means "none".
#pragma once
#include <ctime>
#include <string>

using TVtDateTime = double;

TVtDateTime VtUnixToDateTime(time_t t);   // local time; 0 for t <= 0
time_t VtDateTimeToUnix(TVtDateTime dt);  // inverse of the above; 0 for dt <= 0
TVtDateTime VtNow();
// Broken-down local time of a date-time value.
struct tm VtDateTimeToTm(TVtDateTime dt);
// Formats with the letters yyyy, yy, mm, dd, hh, nn, ss (minutes are "nn");
// every other character is copied.
std::string VtFormatDateTimePattern(const char* pattern, TVtDateTime dt);
// "yyyy-mm-dd hh:nn" of a date-time value; empty when t <= 0.
std::string VtFormatDateTime(TVtDateTime t);
