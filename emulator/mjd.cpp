/*
 * Converts between calendar dates and day numbers by counting years from 1 March, which puts the
 * leap day at the end of the counted year, and by splitting time into 400-year eras of 146097 days
 * that repeat exactly. The two directions undo each other and keep no state.
 */
#include "mjd.h"

namespace rcvemu {

namespace {
// Days from 1970-01-01 to the Modified Julian Day epoch 1858-11-17.
constexpr int32_t kUnixEpochMjd = 40587;

// Howard Hinnant's days-from-civil: days since 1970-01-01.
int32_t days_from_civil(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  // Division truncates toward zero, so negative years are shifted to round down: -1 gives era -1
  // and yoe 399.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
}  // namespace

int32_t mjd_from_civil(int year, int month, int day) { return days_from_civil(year, month, day) + kUnixEpochMjd; }

CivilDate civil_from_mjd(int32_t mjd) {
  const int32_t z = mjd - kUnixEpochMjd + 719468;
  const int32_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int32_t doe = z - era * 146097;
  const int32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp counts months from March: doy 31 gives mp 1, hence 1 April.
  const int32_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  // MJD 0 was a Wednesday (2 when Monday is 0).
  const int weekday = static_cast<int>(((mjd % 7) + 7 + 2) % 7);
  return {year, month, day, weekday};
}

}  // namespace rcvemu
