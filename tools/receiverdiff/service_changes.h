#ifndef RECEIVERDIFF_SERVICE_CHANGES_H
#define RECEIVERDIFF_SERVICE_CHANGES_H

// What happened to every service slot between two receiver images, and the counts of it. Built on
// the slot alignment of service_match.h; this is the form other programs use (the text and JSON
// forms of receiverdiff are written from it).

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "service_match.h"

namespace receiverdiff {

// One slot after the change. Every slot after is exactly one of these, and every slot before is
// paired with one slot after (unchanged, moved, rewritten or replaced) or lost.
enum class Change {
  Unchanged,  // the same entry on the same tuning
  Moved,      // same name, now on another tuning (frequency, polarisation, system, symbol rate,
              // modulation or satellite); its keys may have changed too
  Rewritten,  // same name and tuning, other keys or fields
  Replaced,   // another service (another name) in the slot
  Inserted,   // no slot before
};

struct ListChanges {
  ServiceMatch match;
  std::vector<Change> change;     // for each slot after
  std::vector<bool> summarised;   // for each slot after: moved only with a retuned transponder
};

// A transponder whose services all moved to one new tuning: retuned in place, or its services
// rewritten one by one onto another transponder.
struct Retune {
  unsigned satellite = 0, transponder = 0;  // the transponder before
  std::string before, after;                // their tunings in words
  unsigned afterSatellite = 0, afterTransponder = 0;  // where they are now
  unsigned tvServices = 0, radioServices = 0;        // the services that moved with it
  unsigned services = 0;                             // both
  bool inPlace = false;                              // the same transponder record, retuned
};

// retunedTransponders of one list counts the retuned transponders that carried its services.
struct ChangeCounts {
  unsigned retunedTransponders = 0, moved = 0, rewritten = 0, inserted = 0, replaced = 0, unchanged = 0, lost = 0;
};

struct ImageChanges {
  ListChanges tv, radio;
  std::vector<Retune> retunes;
  ChangeCounts tvCounts, radioCounts, counts;  // counts: both lists, and the retuned transponders
};

// Throws std::invalid_argument or nlohmann::json::type_error when a field has the wrong kind.
ImageChanges compare_images(const nlohmann::json& before, const nlohmann::json& after);

nlohmann::json counts_json(const ChangeCounts& counts);

// The array under key ("tvServices", "transponders" ...), an empty one when the key is missing;
// without copying it. Throws std::invalid_argument when object is no object or the field no array.
const nlohmann::json& array_field(const nlohmann::json& object, const char* key);

}  // namespace receiverdiff

#endif
