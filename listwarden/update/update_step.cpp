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

int32_t action = WALK_IDLE;
int32_t channel = 0;
dword shutdown = 0;

/* The walk is over: the window closes, the progress is saved, and the receiver is restarted when
   anything was confirmed, else the program ends. */
static void EndWalk(void) {
  HideInfo();
  SaveINI();
  if (shutdown)
    DisplayDialogWindow(DIALOG_RESTART);
  else
    RequestExit();
}

/* Reads record last + 1 and decides it. A missing file (a gap in the numbering) ends the walk
   there, as the last record would; a damaged one is counted as done without a question, so one
   bad record cannot hold back the ones after it. */
static void ReadNextRecord(void) {
  last = last + 1;
  const int result = ReadChannelList(last);
  if (result == 0) {
    last = last - 1;
    newlast = last;
    EndWalk();
  } else if (result < 0) {
    WriteLogF("Update record %d is damaged and skipped", (int)last);
    action = WALK_DONE;
  } else {
    DecideRecord();
  }
}

/* A record is done: either the walk goes on with the next idle event, or it ends here. */
static void CompleteRecord(void) {
  if (last == newlast) EndWalk();
  action = WALK_IDLE;
}

void UpdateStep(void) {
  if (last < newlast && action == WALK_IDLE && !LearnModeBusy())
    ReadNextRecord();
  else if (action == WALK_DONE)
    CompleteRecord();
}
