/*
 * Builds a small folder of update records and a plug-in log, and checks the summary that joins the
 * two. The log decides what happened to each record number, while the numbered .dat files add the
 * service's name and its kind. Records 2, 3, 7 and 9 have no file here, so their lines carry an
 * outcome without a name.
 */
#include "scenario/record_outcomes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "channeltables/records.h"
#include "scratch_disk.h"
#include "update/update_record.h"

namespace {

using rcvemu::testing::ScratchFolder;

using rcvemu::scenario::outcome_text;
using rcvemu::scenario::record_outcomes;

// Everything but type and name stays zero, which also ends the name, as it is copied without its
// terminator. The name must therefore be shorter than its field, and the type must fit in one
// byte.
void write_record(const std::filesystem::path& folder, int n, uint32_t type, const char* name) {
  char bytes[UPDATE_RECORD_SIZE] = {};
  bytes[UR_TYPE_OFFSET] = static_cast<char>(type);
  std::memcpy(bytes + UR_NEW_SERVICE_OFFSET + offsetof(ServiceRecord, name), name, std::strlen(name));
  std::ofstream(folder / (std::to_string(n) + ".dat"), std::ios::binary).write(bytes, sizeof bytes);
}

// Gives each line the stamp, arrow and CRLF of the plug-in's log.
std::string log_of(std::initializer_list<const char*> lines) {
  std::string log;
  for (const char* line : lines) log += std::string("15.01.2026 12:00:35 -> ") + line + "\r\n";
  return log;
}

TEST(RecordOutcomes, EachRecordGetsWhatThePluginLogged) {
  ScratchFolder folder;
  write_record(folder.path(), 1, 0, "Das Erste HD");
  write_record(folder.path(), 4, 0, "ARD-alpha");
  write_record(folder.path(), 5, 0, "ORF SPORT+");
  write_record(folder.path(), 6, 1, "WDR 2");
  write_record(folder.path(), 8, 0, "M\xFCnchen TV");
  const std::string log = log_of({"Compare: Astra (192) with Astra (192)", "Record 1: frequency change",
                                  "Record 1: transponder retuned", "Record 1: frequency change applied",
                                  "Record 2: other satellite", "Record 3: already present", "Record 4: new service",
                                  "Record 4: inserted at 0", "Record 5: new service", "Record 5: replaced 5823",
                                  "Record 6: frequency change", "Record 6: skipped by the user",
                                  "Update record 7.dat is damaged (short) and is skipped",
                                  "Update record 7 is damaged and skipped", "Record 8: new service",
                                  "Record 8: not written", "Record 9: new service"});
  // Logged positions count from 0 and reported ones from 1, so 5823 becomes 5824. Record 9 was
  // announced as new but has no result line, hence "not answered".
  EXPECT_EQ(outcome_text(record_outcomes(log, folder.path())),
            "record 1: applied (transponder retuned): Das Erste HD (TV)\n"
            "record 2: other satellite\n"
            "record 3: already present\n"
            "record 4: inserted at 1: ARD-alpha (TV)\n"
            "record 5: replaced 5824: ORF SPORT+ (TV)\n"
            "record 6: skipped by the user: WDR 2 (radio)\n"
            "record 7: damaged (short)\n"
            "record 8: not written: M\xC3\xBCnchen TV (TV)\n"
            "record 9: not answered\n");
}

}  // namespace
