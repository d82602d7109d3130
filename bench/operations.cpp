/*
 * Holds the table of measured operations, each a pair of functions: one brings a fresh box into a
 * state, the other makes the call to measure. The caller finds an entry by name, runs prepare once
 * outside the measurement and calls run only if prepare returned true, so the run functions check
 * nothing themselves. The prepare functions build on one another, from a started plug-in through a
 * waiting record to an open question. What they share is the plug-in's global state, not data
 * passed between them.
 */
#include "operations.h"

#include <string.h>

#include "blend_operations.h"

#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"
#include "core/key_step.h"
#include "display/dialog_window.h"
#include "display/info_window.h"
#include "platform/firmware_blocks.h"
#include "platform/firmware_symbols.h"
#include "support/literal_tables.h"
#include "update/apply.h"
#include "update/tuner_check.h"
#include "update/walk.h"

namespace listwarden::bench {
namespace {

bool started(BenchBox& box) { return box.start(); }
// Leaves the box unstarted, because here the start-up is itself the call to measure.
bool not_started(BenchBox&) { return true; }

// Started, with the idle event about to read the record of that kind whose service is near the end
// of the TV list (every lookup then runs through almost the whole table).
bool record_waiting(BenchBox& box, RecordKind kind) {
  if (!box.start()) return false;
  // Only arms the record. The idle event that decides it is left to run, so the decide operations
  // measure that event and nothing before it.
  box.next_record(record_number(kind, RecordPlace::end));
  return true;
}

// The record decided: its question is on screen.
bool question_open(BenchBox& box, RecordKind kind) {
  // Spends the deciding idle event during preparation, so the apply and key operations measure the
  // key event alone.
  if (!record_waiting(box, kind)) return false;
  BenchBox::idle();
  return infoisActive == 1;
}

// Operation::prepare is a plain function pointer that takes only the box, so each record kind
// needs a function of its own.
bool frequency_waiting(BenchBox& box) { return record_waiting(box, RecordKind::frequencyExisting); }
bool new_service_waiting(BenchBox& box) { return record_waiting(box, RecordKind::newService); }
bool present_waiting(BenchBox& box) { return record_waiting(box, RecordKind::present); }
bool unknown_satellite_waiting(BenchBox& box) { return record_waiting(box, RecordKind::unknownSatellite); }
bool frequency_existing_asked(BenchBox& box) { return question_open(box, RecordKind::frequencyExisting); }
bool frequency_new_asked(BenchBox& box) { return question_open(box, RecordKind::frequencyNew); }
bool new_service_asked(BenchBox& box) { return question_open(box, RecordKind::newService); }

// The cursor on position 0: one step down from the insert position after the last service wraps.
bool insert_at_start_asked(BenchBox& box) {
  if (!new_service_asked(box)) return false;
  BenchBox::key(KEY_DOWN);
  // Confirms that the cursor really wrapped. At any other position the insert would not be the one
  // at 0 that the table promises.
  return channel == 0;
}

// Starts from the same question as the insert. The mode key switches it to replace, which shows as
// action 4, and the OK key that carries it out is left to run.
bool replace_asked(BenchBox& box) {
  if (!new_service_asked(box)) return false;
  BenchBox::key(KEY_MODE);
  return action == 4;
}

// The buffers of a new-service record in the middle of the list, for the info screens.
bool middle_record_read(BenchBox& box) {
  if (!box.start()) return false;
  box.next_record(record_number(RecordKind::newService, RecordPlace::middle));
  BenchBox::idle();
  // Action 2 shows that the record was decided as a new service. Any other value means the info
  // screens would be drawn from a different state.
  return action == 2;
}

// What the verify at start-up finds: an empty known-satellite list.
bool verify_ready(BenchBox& box) {
  if (!box.start()) return false;
  // Cleared after start(), because the start-up may already have put satellites into the list.
  totalsats = 0;
  return true;
}

// The tuner-list question on screen after the start-up found every hundredth TV service on tuner 1
// only (the tuner bits of the record's first word).
bool tuner_question_open(BenchBox& box) {
  if (!box.start()) return false;
  byte* tv = FIS_vFlashBlockTVServices();
  // Writes straight into the TV service block. Byte 3 of a record belongs to its first word, and
  // the mask 0xF7 clears bit 3 (0x08) and keeps the other seven. With 10,000 services this changes
  // records 0, 100, up to 9900, 100 in all.
  for (int i = 0; i < FlashServiceGetTotal(SVC_TV); i += 100) tv[i * FW_SERVICE_RECORD_SIZE + 3] &= 0xF7;
  DisplayDialogWindow(DIALOG_TUNER_LISTS);
  return dialogisActive == DIALOG_TUNER_LISTS;
}

// The result can be dropped: a box with a problem is turned away before run, so start_plugin()
// does reach the receiver's start.
void run_start(BenchBox& box) { box.start_plugin(); }
void run_idle(BenchBox&) { BenchBox::idle(); }
void run_ok(BenchBox&) { BenchBox::key(KEY_OK); }
void run_up(BenchBox&) { BenchBox::key(KEY_UP); }
void run_down(BenchBox&) { BenchBox::key(KEY_DOWN); }
void run_ten_up(BenchBox&) { BenchBox::key(KEY_TEN_UP); }
void run_ten_down(BenchBox&) { BenchBox::key(KEY_TEN_DOWN); }
void run_mode(BenchBox&) { BenchBox::key(KEY_MODE); }
void run_verify(BenchBox&) { VerifyChannelList(); }
// Calls the matching directly, whereas dialog_match_lists reaches it from the same prepared
// question through the OK key, with the handling of the key and the dialog included.
void run_match_lists(BenchBox&) { ModifyChannellist(); }
void run_verify_plain(BenchBox&) { listwarden::literal::VerifyChannelList(); }
void run_match_lists_plain(BenchBox&) { listwarden::literal::ModifyChannellist(); }
void run_dialog(BenchBox&) { DisplayDialogWindow(DIALOG_RESTART); }

int middle(BenchBox& box) { return static_cast<int>(box.shape().tvServices / 2); }
// Each screen number becomes a separate function, since a table entry can't pass an argument to
// run.
template <int Screen>
void run_screen(BenchBox& box) {
  // Screens 4 to 7 are drawn for position 0, the others for the middle of the TV list. With 10,000
  // services, screen 3 gets 5000 and screen 4 gets 0.
  ShowInfo(Screen, Screen >= 4 && Screen <= 7 ? 0 : middle(box));
}

// Lookups of the last TV service and of the last transponder of the big satellite, in the
// plug-in's form and in the plain form that reads record after record.
struct LastServiceKeys {
  word serviceId, pmtPid, pcrPid;
};
// Needs at least one TV service, as the index is the total minus one. The record is zeroed first,
// so a field the call does not fill reads as 0.
LastServiceKeys last_service_keys() {
  ServiceRecord r;
  memset(&r, 0, sizeof r);
  FlashServiceGetInfo(SVC_TV, FlashServiceGetTotal(SVC_TV) - 1, &r);
  return {r.serviceId, r.pmtPid, r.pcrPid};
}
// Reading the keys is part of the measured call. The plain form does the same, so both carry the
// same extra cost and their difference comes from the search.
void run_find_service(BenchBox&) {
  const LastServiceKeys k = last_service_keys();
  FlashServiceFind(SVC_TV, k.serviceId, k.pmtPid, k.pcrPid, nullptr);
}
void run_find_service_plain(BenchBox&) {
  const LastServiceKeys k = last_service_keys();
  listwarden::literal::ServiceFind(SVC_TV, k.serviceId, k.pmtPid, k.pcrPid, nullptr);
}
void run_find_transponder(BenchBox& box) {
  const word last = static_cast<word>(box.shape().bigSatellite);
  // The last argument follows from the transponder count: 1000 % 3 is 1, so it is 1, while 999
  // would give 0. These values must agree with the ones the image gives its last transponder, or
  // the search is for one that isn't there. The plain form has to use the same values.
  FlashTransponderFindIndex2(0, 1, last, last % 3 == 1 ? 1 : 0);
}
void run_find_transponder_plain(BenchBox& box) {
  const word last = static_cast<word>(box.shape().bigSatellite);
  listwarden::literal::TransponderFindIndex2(0, 1, last, last % 3 == 1 ? 1 : 0);
}

void run_blend_table(BenchBox&) { blend_table(); }
void run_blend_table_plain(BenchBox&) { blend_table_plain(); }
void run_blend_pixels(BenchBox&) { blend_pixels(); }
void run_blend_pixels_plain(BenchBox&) { blend_pixels_plain(); }

// Entries are filled by position, and the two flags are both bool, so swapping logs and repeatable
// still compiles. Mark an entry repeatable only if run can follow itself without a new prepare: a
// timing then loops 50 times on one box, otherwise once. The cursor keys qualify because the
// question stays open, while the apply entries use it up. A plain entry keeps the flags and
// prepare of its counterpart, so that the two can be compared.
const Operation kOperations[] = {
    {"startup", "whole start-up (RCV_Main), no log", false, false, not_started, run_start},
    {"startup_logged", "whole start-up (RCV_Main), with log", true, false, not_started, run_start},
    {"idle", "idle event with nothing to do", false, true, started, run_idle},
    {"decide_unknown_satellite", "decide: satellite not known", false, false, unknown_satellite_waiting, run_idle},
    {"decide_unknown_satellite_logged", "decide: satellite not known, with log", true, false,
     unknown_satellite_waiting, run_idle},
    {"decide_frequency", "decide: frequency change", false, false, frequency_waiting, run_idle},
    {"decide_new_service", "decide: new service", false, false, new_service_waiting, run_idle},
    {"decide_present", "decide: already present", false, false, present_waiting, run_idle},
    {"apply_frequency_existing_tp", "apply: frequency change, transponder exists", false, false,
     frequency_existing_asked, run_ok},
    {"apply_frequency_new_tp", "apply: frequency change, transponder added", false, false, frequency_new_asked,
     run_ok},
    {"apply_insert_at_0", "apply: insert at 0 of all TV services", false, false, insert_at_start_asked, run_ok},
    {"apply_replace", "apply: replace", false, false, replace_asked, run_ok},
    {"key_up", "cursor key up", false, true, new_service_asked, run_up},
    {"key_down", "cursor key down", false, true, new_service_asked, run_down},
    {"key_ten_up", "cursor key ten up", false, true, new_service_asked, run_ten_up},
    {"key_ten_down", "cursor key ten down", false, true, new_service_asked, run_ten_down},
    {"key_mode", "mode key (insert / replace)", false, true, new_service_asked, run_mode},
    {"verify", "VerifyChannelList, no log", false, false, verify_ready, run_verify},
    {"verify_logged", "VerifyChannelList, with log", true, false, verify_ready, run_verify},
    {"match_lists", "ModifyChannellist, 1 in 100 on one tuner", false, false, tuner_question_open, run_match_lists},
    {"verify_plain", "the same check, one table call per service", false, false, verify_ready, run_verify_plain},
    {"match_lists_plain", "the same match, one table call per service", false, false, tuner_question_open,
     run_match_lists_plain},
    {"screen_1", "ShowInfo screen 1", false, true, middle_record_read, run_screen<1>},
    {"screen_2", "ShowInfo screen 2", false, true, middle_record_read, run_screen<2>},
    {"screen_3", "ShowInfo screen 3", false, true, middle_record_read, run_screen<3>},
    {"screen_4", "ShowInfo screen 4", false, true, middle_record_read, run_screen<4>},
    {"screen_5", "ShowInfo screen 5", false, true, middle_record_read, run_screen<5>},
    {"screen_6", "ShowInfo screen 6", false, true, middle_record_read, run_screen<6>},
    {"screen_7", "ShowInfo screen 7", false, true, middle_record_read, run_screen<7>},
    {"screen_10", "ShowInfo screen 10", false, true, middle_record_read, run_screen<10>},
    {"screen_11", "ShowInfo screen 11", false, true, middle_record_read, run_screen<11>},
    {"screen_12", "ShowInfo screen 12", false, true, middle_record_read, run_screen<12>},
    {"dialog", "dialog (power-down question)", false, false, started, run_dialog},
    {"dialog_match_lists", "dialog OK: make every service available on both tuners", false, false,
     tuner_question_open, run_ok},
    {"find_service", "FlashServiceFind, last TV service", false, true, started, run_find_service},
    {"find_service_plain", "service search reading every service", false, true, started, run_find_service_plain},
    {"find_transponder", "FlashTransponderFindIndex2, last of 1,000", false, true, started, run_find_transponder},
    {"find_transponder_plain", "transponder search reading one by one", false, true, started,
     run_find_transponder_plain},
    {"blend_table", "FM_InitAlphaLUT, intensity 1.0 (once per line with a background)", false, true, started,
     run_blend_table},
    {"blend_table_plain", "the same table, a float multiplication per byte", false, true, started,
     run_blend_table_plain},
    {"blend_pixels", "FM_AlphaBlendRGB, 10,000 pixels, intensity 1.0", false, true, started, run_blend_pixels},
    {"blend_pixels_plain", "the same pixels, a float multiplication per byte", false, true, started,
     run_blend_pixels_plain},
};

}  // namespace

// The table is static, so the pointer stays valid for the whole run and the caller must not free
// it. The count is derived from the array and follows when an entry is added.
const Operation* operations(int* count) {
  *count = static_cast<int>(sizeof kOperations / sizeof kOperations[0]);
  return kOperations;
}

// Matches the whole name, case included, and returns the first hit, so a second entry with the
// same name could not be reached. An unknown name gives null, which the caller has to check.
const Operation* find_operation(const char* name) {
  int count = 0;
  const Operation* all = operations(&count);
  for (int i = 0; i < count; ++i)
    if (strcmp(all[i].name, name) == 0) return &all[i];
  return nullptr;
}

}  // namespace listwarden::bench
