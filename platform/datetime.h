// Time services: conversion between calendar records and tick counts, and the
// local clock. Conversions use the proleptic Gregorian calendar from 1 January
// 1601 and never apply a time zone.
#pragma once

#include "platform/types.h"

// Converts a date and time into ticks since 1601. Returns FALSE and leaves
// fileTime untouched for a record that is no date and time: month outside
// 1..12, day 0 or beyond the month, year before 1601 or after 30827, hour,
// minute, second or millisecond out of range. wDayOfWeek is ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);

// Converts ticks since 1601 into a date and time with wDayOfWeek filled.
// Returns FALSE and leaves systemTime untouched for counts of 2^63 and above.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);

// 1 when year is a leap year of the Gregorian calendar: divisible by 4, and
// not by 100 unless by 400 (1900 is common, 2000 and 2004 are leap years).
BOOL IsLeapYear(int year);

// The days of month (1..12) of year, 28 to 31; 0 for a month outside 1..12.
int MonthLength(int year, int month);

// Today's date and time of day in the local time zone.
void GetLocalTime(SYSTEMTIME* localTime);

// Tests only: makes GetLocalTime answer a fixed time (null returns to the
// system clock). The program never calls it.
void SetTestLocalTime(const SYSTEMTIME* fixedTime);
