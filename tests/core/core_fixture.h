// Shared by the core tests: a date record made as it is given, without the
// checks MakeDate applies, so that tests can hand the core impossible dates.
#pragma once

#include "platform/types.h"

namespace core_test {

inline SYSTEMTIME Day(WORD year, WORD month, WORD day)
{
  SYSTEMTIME t{};
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day;
  return t;
}

}  // namespace core_test
