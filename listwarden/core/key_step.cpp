#include "core/key_step.h"

#include "core/entry.h"
#include "core/log.h"
#include "core/program_settings.h"
#include "core/timers.h"
#include "display/dialog_window.h"
#include "display/info_window.h"
#include "platform/system_services.h"
#include "update/learn_mode.h"
#include "update/tuner_check.h"
#include "update/walk.h"

enum { SUBSTATE_NORMAL = 31, SUBSTATE_MENU = 32 };

static void NoteUserPresence(dword key) {
  if (key <= KEY_USER_INTERACTION_MAX && usetype == 0) {
    usetype = 1;
    WriteLog("User interaction detected, change into Activemode");
  }
}

/* OK answers the open dialog: match the lists, power down, or just close. */
static void DialogOkKey(void) {
  const int kind = dialogisActive;
  if (kind == DIALOG_TUNER_LISTS) ModifyChannellist();
  if (kind == DIALOG_RESTART) Shutdown(SHUTDOWN_EVENT);
  HideDialogWindow();
  if (kind != DIALOG_RESTART) RequestExit();
}

/* 1 when an open dialog took the key. */
static int DialogKey(dword key) {
  if (key == KEY_OK) {
    DialogOkKey();
    return 1;
  }
  if (key == KEY_EXIT) {
    HideDialogWindow();
    RequestExit();
    return 1;
  }
  return 0;
}

/* The two hidden keys of the menu sub-state. 1 when taken. */
static int MenuKey(dword key) {
  if (key == KEY_LEARN_MODE && magic == learnModeCode) {
    LearnOpenKey();
    return 1;
  }
  if (key == KEY_RESET_PROGRESS) {
    last = 0;
    SaveINI();
    RCV_GenerateEvent(RCV_EVT_KEY, KEY_EXIT, KEY_EXIT);
    return 1;
  }
  return 0;
}

static int InChoiceMode(void) {
  return addmode == INFO_LEARN_OLD_SERVICE || addmode == INFO_LEARN_NEW_SERVICE || action == WALK_ASK_INSERT ||
         action == WALK_ASK_REPLACE;
}

static int IsCursorKey(dword key) {
  return key == KEY_UP || key == KEY_DOWN || key == KEY_TEN_UP || key == KEY_TEN_DOWN;
}

/* Keys of a list choice: the cursor, the insert/replace switch, the learn page advance. */
static int ChoiceKey(dword key) {
  if (IsCursorKey(key)) {
    WalkCursorKey(key);
    return 1;
  }
  if (key == KEY_MODE) return WalkModeKey();
  if (key == KEY_OK && action == WALK_IDLE) {
    LearnNextPageKey();
    return 1;
  }
  return 0;
}

/* Apply, cancel and skip of an open update question. */
static int InfoWindowKey(dword key) {
  switch (key) {
    case KEY_EXIT: WalkCancelKey(); return 1;
    case KEY_OK: WalkApplyKey(); return 1;
    case KEY_SKIP: WalkSkipKey(); return 1;
    default: return 0;
  }
}

/* Steps 5 to 7: the receiver shows its normal picture, so the plug-in's windows take the keys. */
static int WindowKey(dword key) {
  if (InChoiceMode()) {
    if (ChoiceKey(key)) return 1;
  } else if (addmode == INFO_LEARN_CONFIRM && key == KEY_OK) {
    LearnUploadKey();
    return 1;
  }
  return infoisActive == 1 && InfoWindowKey(key);
}

dword KeyStep(dword key) {
  NoteUserPresence(key);
  if (dialogisActive >= 0 && DialogKey(key)) return 0;
  if (subState == SUBSTATE_MENU && MenuKey(key)) return 0;
  if (state != 0 && subState != SUBSTATE_NORMAL) {
    /* The receiver left its normal picture: an open question or learn page is dropped. */
    if (infoisActive == 1) HideInfo();
    return key;
  }
  return WindowKey(key) ? 0 : key;
}
