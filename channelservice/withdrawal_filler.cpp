/*
 * Builds a complete record from fixed values and the given number, with the same service and
 * transponder in both the old and the new slots, so the record describes no change.
 */
#include "withdrawal_filler.h"

#include <cstdio>

#include "records.h"

namespace channelservice {

RecordBytes withdrawal_filler(int number) {
  SatelliteRecord satellite{};
  satellite.tpCount = 1;
  std::snprintf(satellite.name, sizeof satellite.name, "Nowhere 359.9");
  satellite.position = kNowherePosition;
  ServiceRecord service{};
  service.tuners = 3;
  // The id keeps the low 16 bits of number, so 65537 becomes 1, while the name below shows the
  // full number.
  service.serviceId = static_cast<std::uint16_t>(number);
  service.pmtPid = 100;
  service.pcrPid = 101;
  std::snprintf(service.name, sizeof service.name, "Withdrawn %d", number);
  std::snprintf(service.provider, sizeof service.provider, "none");
  TransponderRecord transponder{};
  transponder.frequency = 10700;
  transponder.symbolRate = 27500;
  transponder.identA = 1;
  transponder.identB = 1;
  transponder.modulation = 1;

  RecordBytes record{};
  write_part(record, kSatelliteOffset, satellite);
  write_part(record, kOldServiceOffset, service);
  write_part(record, kOldTransponderOffset, transponder);
  write_part(record, kNewServiceOffset, service);
  write_part(record, kNewTransponderOffset, transponder);
  return record;
}

}  // namespace channelservice
