// Costs of the locale calls that the views and dialogs make on every paint or
// fill: a day name, a number, a short date. Each call opens its ICU objects
// afresh; these figures show what that costs.
#include "platform/locale.h"

#include <benchmark/benchmark.h>

namespace {

void LocaleDayName(benchmark::State& state)
{
  SetTestLocale("de_DE");
  WCHAR name[256];
  LCTYPE type = LOCALE_SABBREVDAYNAME1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetLocaleInfoW(GetUserDefaultLCID(), type, name, 256));
    type = type == LOCALE_SABBREVDAYNAME7 ? LOCALE_SABBREVDAYNAME1 : type + 1;
  }
  SetTestLocale(nullptr);
}
BENCHMARK(LocaleDayName);

void LocaleNumber(benchmark::State& state)
{
  SetTestLocale("de_DE");
  WCHAR text[64];
  for (auto _ : state)
    benchmark::DoNotOptimize(GetNumberFormatW(GetUserDefaultLCID(), 0, L"36.05", nullptr, text, 64));
  SetTestLocale(nullptr);
}
BENCHMARK(LocaleNumber);

void LocaleShortDate(benchmark::State& state)
{
  SetTestLocale("de_DE");
  SYSTEMTIME date{2026, 12, 0, 22, 0, 0, 0, 0};
  WCHAR text[64];
  for (auto _ : state)
    benchmark::DoNotOptimize(GetDateFormatW(GetUserDefaultLCID(), DATE_SHORTDATE, &date, nullptr, text, 64));
  SetTestLocale(nullptr);
}
BENCHMARK(LocaleShortDate);

}  // namespace
