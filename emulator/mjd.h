#ifndef RCVEMU_MJD_H
#define RCVEMU_MJD_H

// Modified Julian Day arithmetic of the receiver's calendar (proleptic Gregorian).

#include <cstdint>

namespace rcvemu {

struct CivilDate {
  int year;
  int month;    // 1..12
  int day;      // 1..31
  int weekday;  // 0 = Monday .. 6 = Sunday
};

int32_t mjd_from_civil(int year, int month, int day);
CivilDate civil_from_mjd(int32_t mjd);

}  // namespace rcvemu

#endif
