/*
 * Classifies an update record by comparing its old and new halves. record_kind copies the four
 * embedded records out of the bytes and tests service keys, then transponder ids, then tuning; the
 * first difference decides. kind_from_name searches the names that kind_name returns, so the two
 * stay in step.
 */
#include "record_kind.h"


#include "channeltables/records.h"
#include "channeltables/transponder_tuning.h"

namespace channelservice {
namespace {

bool same_keys(const ServiceRecord& a, const ServiceRecord& b) {
  return a.serviceId == b.serviceId && a.pmtPid == b.pmtPid && a.pcrPid == b.pcrPid;
}

bool same_ids(const TransponderRecord& a, const TransponderRecord& b) {
  return a.identA == b.identA && a.identB == b.identB;
}

// The carrier without DVB-S / DVB-S2 and the modulation: where a switch keeps the transponder.
bool same_carrier(TransponderRecord a, TransponderRecord b, std::uint32_t systemType) {
  // Both parameters are copies, so levelling these two fields leaves the caller's records as they
  // were.
  b.system = a.system;
  b.modulation = a.modulation;
  return TransponderTuningSame(&a, &b, systemType) != 0;
}

}  // namespace

RecordKind record_kind(const RecordBytes& record, std::uint32_t systemType) {
  const auto oldService = read_part<ServiceRecord>(record, kOldServiceOffset);
  const auto newService = read_part<ServiceRecord>(record, kNewServiceOffset);
  const auto oldTp = read_part<TransponderRecord>(record, kOldTransponderOffset);
  const auto newTp = read_part<TransponderRecord>(record, kNewTransponderOffset);
  // Keys come first: a record whose SID and frequency both change is KeysChanged, not Moved.
  if (!same_keys(oldService, newService)) return RecordKind::KeysChanged;
  if (!same_ids(oldTp, newTp)) return RecordKind::Moved;
  if (TransponderTuningSame(&oldTp, &newTp, systemType)) return RecordKind::NewService;
  return same_carrier(oldTp, newTp, systemType) ? RecordKind::SystemSwitch : RecordKind::Moved;
}

std::string_view kind_name(RecordKind kind) {
  switch (kind) {
    case RecordKind::Moved: return "moved";
    case RecordKind::SystemSwitch: return "system switch";
    case RecordKind::KeysChanged: return "keys changed";
    case RecordKind::NewService: return "new service";
  }
  return "moved";
}

// The match is exact, case included. A new kind must be added to this list to be found by its
// name.
std::optional<RecordKind> kind_from_name(std::string_view name) {
  for (RecordKind k : {RecordKind::Moved, RecordKind::SystemSwitch, RecordKind::KeysChanged, RecordKind::NewService})
    if (kind_name(k) == name) return k;
  return std::nullopt;
}

}  // namespace channelservice
