#include "channeltables/service_table.h"
#include "core/entry.h"
#include "core/key_step.h"
#include "core/log.h"
#include "core/program_settings.h"
#include "core/timers.h"
#include "display/dialog_window.h"
#include "display/info_window.h"
#include "update/apply.h"
#include "update/download.h"
#include "update/learn_mode.h"
#include "update/update_record.h"
#include "update/walk.h"

/* The cursor's top end: after the last TV service while inserting, the last service otherwise. */
static int32_t CursorTop(void) {
  const int32_t top = action == WALK_ASK_INSERT ? totalchannels + 1 : totalchannels;
  return top < 0 ? 0 : top;
}

static void Redraw(void) {
  const int place = action == WALK_ASK_INSERT ? INFO_SERVICE_INSERT : INFO_SERVICE_REPLACE;
  const int screen = addmode != 0 ? addmode : place;
  ShowInfo(screen, channel);
}

void WalkCursorKey(dword key) {
  const int32_t top = CursorTop();
  switch (key) {
    case KEY_UP: channel -= 1; break;
    case KEY_DOWN: channel += 1; break;
    case KEY_TEN_UP: channel -= 10; break;
    case KEY_TEN_DOWN: channel += 10; break;
    default: return;
  }
  if (channel < 0)
    channel = top;
  else if (channel > top)
    channel = 0;
  Redraw();
}

int WalkModeKey(void) {
  if (action == WALK_ASK_INSERT) {
    action = WALK_ASK_REPLACE;
    if (channel > totalchannels) channel = totalchannels < 0 ? 0 : totalchannels;
    ShowInfo(INFO_SERVICE_REPLACE, channel);
    return 1;
  }
  if (action == WALK_ASK_REPLACE) {
    action = WALK_ASK_INSERT;
    if (channel == totalchannels) channel = totalchannels + 1;
    ShowInfo(INFO_SERVICE_INSERT, channel);
    return 1;
  }
  return 0;
}

/* 1 while the info window asks about an update record (screens 10, 11 and 12). */
static int RecordQuestionUp(void) {
  return action == WALK_ASK_FREQUENCY || action == WALK_ASK_INSERT || action == WALK_ASK_REPLACE;
}

/* Stores the answered record with the operation of its kind and logs what reached the receiver. */
static void StoreAnsweredRecord(void) {
  const int n = (int)last;
  int stored = 0;
  if (action == WALK_ASK_FREQUENCY) {
    stored = UpdateChannelList();
    if (stored) WriteLogF("Record %d: frequency change applied", n);
  } else if (action == WALK_ASK_INSERT) {
    stored = AddtoChannelList(channel);
    /* A position past the end leaves the service where it was added, as the last one. */
    const int lastIndex = FlashServiceGetTotal((int)chsvcType) - 1;
    if (stored) WriteLogF("Record %d: inserted at %d", n, channel < lastIndex ? (int)channel : lastIndex);
  } else if (action == WALK_ASK_REPLACE) {
    stored = ReplaceinChannelList(channel);
    if (stored) WriteLogF("Record %d: replaced %d", n, (int)channel);
  }
  if (!stored) WriteLogF("Record %d: not written", n);
}

/* Apply and skip answer a record question only: on a learn result or a window left standing
   between records there is nothing to count, so the key changes nothing. */
void WalkApplyKey(void) {
  if (!RecordQuestionUp()) return;
  shutdown = 1;
  StoreAnsweredRecord();
  action = WALK_DONE;
  SaveINI();
}

void WalkSkipKey(void) {
  if (!RecordQuestionUp()) return;
  WriteLogF("Record %d: skipped by the user", (int)last);
  action = WALK_DONE;
  SaveINI();
}

/* Only a record still asked about is handed back for the next start; one already answered stays
   counted. */
void WalkCancelKey(void) {
  if (addmode == 0 && RecordQuestionUp() && newlast >= last && last > 0) {
    last = last - 1;
    newlast = last;
    SaveINI();
  }
  HideInfo();
  if (magic == learnModeCode) return;
  if (shutdown)
    DisplayDialogWindow(DIALOG_RESTART);
  else
    RequestExit();
}
