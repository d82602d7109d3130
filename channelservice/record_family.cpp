/*
 * Tells the family from the new transponder alone: frequency 11953 gives 5, while from 47000 up
 * symbol rate 0 gives 6 and any other 7.
 */
#include "record_family.h"

#include "records.h"

namespace channelservice {
namespace {

constexpr std::uint32_t kLowestKilohertzFrequency = 47000;

}  // namespace

std::uint32_t record_system_type(const RecordBytes& record) {
  const std::size_t tp = kNewTransponderOffset;
  const std::uint32_t frequency = read_le(record, tp + offsetof(TransponderRecord, frequency), 4);
  if (frequency < kLowestKilohertzFrequency) return 5;
  return read_le(record, tp + offsetof(TransponderRecord, symbolRate), 2) == 0 ? 6 : 7;
}

}  // namespace channelservice
