#include "core/idle_step.h"

#include "channeltables/service_table.h"
#include "core/entry.h"
#include "core/message_bar.h"
#include "core/timers.h"
#include "display/dialog_window.h"
#include "display/info_window.h"
#include "update/download.h"
#include "update/learn_mode.h"
#include "update/walk.h"

/* The reverse of the other timers: a request fires on the first idle event before its deadline,
   so a request that meets no idle event within 1000 ticks lapses. */
static void ExitTest(void) {
  if (RCV_GetTick() < exitTick) {
    exitTick = 0;
    RCV_Exit();
  }
}

static void MessageBarTimeout(void) {
  if (debugtick != 0 && RCV_GetTick() >= debugtick) HideLog();
}

/* Waits while an update record is under way: the learn pages share its buffers and window. */
static void LearnModeStart(void) {
  if (learntick != 0 && RCV_GetTick() > learntick && action == WALK_IDLE) {
    learntick = 0;
    addmode = INFO_LEARN_OLD_SERVICE;
  }
}

/* Waits while a dialog is open. */
static void DownloadCheckTimer(void) {
  if (channelchecktick != 0 && RCV_GetTick() > channelchecktick && dialogisActive == -1) {
    channelchecktick = 0;
    DownloadCheck();
  }
}

static void InfoWindowTimeout(void) {
  if (hidetick != 0 && RCV_GetTick() > hidetick) {
    hidetick = 0;
    HideInfo();
  }
}

void IdleStep(void) {
  totalchannels = FlashServiceGetTotal(0) - 1;
  ExitTest();
  MessageBarTimeout();
  LearnModeStart();
  DownloadCheckTimer();
  InfoWindowTimeout();
  UpdateStep();
  LearnModeStep();
}
