#ifndef IMPORTER_CHANNEL_LIST_H
#define IMPORTER_CHANNEL_LIST_H

// A channel list as the importer reads it from a foreign file, before it becomes a receiver image.
// Text is already ISO 8859-1; frequencies are in the firmware's units (MHz on satellite, kHz on
// terrestrial and cable receivers), symbol rates in kS/s.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace importer {

enum class Delivery { satellite, terrestrial, cable };

struct Transponder {
  Delivery delivery = Delivery::satellite;
  uint32_t position = 0;  // tenths of a degree east; west as 3600 - tenths (0.8W = 3592)
  uint32_t frequency = 0;
  uint32_t symbolRate = 0;
  uint32_t polarisation = 0;  // 0 vertical, 1 horizontal
  uint32_t system = 0;        // 0 DVB-S, 1 DVB-S2
  uint32_t modulation = 0;
  uint16_t tsid = 0;
  uint16_t onid = 0;
};

struct Service {
  std::size_t transponder = 0;  // index into ChannelList::transponders
  uint16_t serviceId = 0;
  uint16_t pmtPid = 0;
  uint16_t pcrPid = 0;
  bool radio = false;
  bool scrambled = false;
  std::string name;
  std::string provider;
  std::size_t line = 0;      // where the file lists it
  bool nameChanged = false;  // the file's name had characters ISO 8859-1 lacks or control codes
};

enum class LeftOutReason {
  dataService,      // a data service, which a receiver cannot show
  unknownPosition,  // on a transponder the list does not have
  otherDelivery,    // on a transponder of another delivery than the receiver's
  duplicate,        // the same transponder and service ID as a service that was kept
};

struct LeftOutService {
  LeftOutReason reason = LeftOutReason::dataService;
  std::size_t line = 0;
  uint16_t serviceId = 0;
  std::string name;  // ISO 8859-1, as read
};

// What did not reach the receiver image, counted and (for services) listed. The readers count data
// services, unknown positions, bad lines and duplicates; build_image adds the services of another
// delivery and the names it had to change.
struct LeftOut {
  std::size_t dataServices = 0;
  std::size_t unknownPosition = 0;
  std::size_t otherDelivery = 0;
  std::size_t badLines = 0;
  std::size_t duplicates = 0;
  std::size_t renamedNames = 0;  // empty names given "SID n", names with characters replaced or dropped
  std::size_t cutNames = 0;      // names over the firmware's 63 characters
  std::vector<LeftOutService> services;
};

struct ChannelList {
  std::vector<Transponder> transponders;
  std::vector<Service> services;
  std::vector<std::string> notes;  // lines that could not be read, names that were changed, ...
  LeftOut leftOut;
  // lamedb's transponder keys (namespace, TSID, ONID) to the transponder they name in
  // `transponders`, so that bouquets can find their services; empty for other formats.
  std::map<std::tuple<uint32_t, uint16_t, uint16_t>, std::size_t> lamedbKeys;
  // Empty when the file could be read; else "LINE: why" (a file that is not of the format, an
  // unknown version, missing sections, a file cut short, no services at all).
  std::string error;
};

// The key by which two entries are the same transponder: delivery, position, identifiers,
// frequency and polarisation.
bool same_transponder(const Transponder& a, const Transponder& b);

// Adds the transponder unless the list has it already; gives its index.
std::size_t add_transponder(ChannelList& list, const Transponder& transponder);

// Which of two services with the same transponder and service ID was kept.
enum class Duplicate { none, firstKept, laterKept };

// Adds the service unless one with the same transponder and service ID is there. Of two such, one
// with cached PIDs (PMT or PCR) wins over one without, whatever their order; between equals the
// first counts. The winner takes the first one's place in the list; the loser is counted and
// listed as a left-out duplicate.
Duplicate add_service(ChannelList& list, Service service);
// "service SID listed twice; ..." saying which one counts.
std::string duplicate_note(const std::string& serviceId, Duplicate kept);

// Counts and lists a service that does not go into the image.
void leave_out(ChannelList& list, LeftOutReason reason, const Service& service);

// One line: "left out: data services 265, unknown positions 0, other delivery 201, bad lines 1,
// duplicates 276; names renamed 109, cut 2".
std::string left_out_summary(const LeftOut& leftOut);

}  // namespace importer

#endif
