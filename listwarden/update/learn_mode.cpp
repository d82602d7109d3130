/*
 * Drives the learn mode through addmode: key handlers set the state, and the idle step draws the
 * page, runs the upload or arms the closing timers.
 */
#include "update/learn_mode.h"

#include "core/key_step.h"
#include "core/timers.h"
#include "display/info_window.h"
#include "update/learn_upload.h"
#include "update/walk.h"

int32_t addmode = 0;

void LearnOpenKey(void) {
  learntick = RCV_GetTick() + 20;
  RCV_GenerateEvent(RCV_EVT_KEY, KEY_EXIT, KEY_EXIT);
}

void LearnNextPageKey(void) {
  ShowInfo(addmode, channel);
  addmode += 1;
}

void LearnUploadKey(void) {
  addmode = INFO_UPLOAD_STARTED;
  ShowInfo(INFO_UPLOAD_STARTED, 0);
  RCV_Delay(100);
}

int LearnModeBusy(void) {
  return addmode != 0 || learntick != 0 || hidetick != 0;
}

void LearnModeStep(void) {
  if (addmode >= INFO_LEARN_OLD_SERVICE && addmode <= INFO_LEARN_CONFIRM) {
    ShowInfo(addmode, channel);
  } else if (addmode == INFO_UPLOAD_STARTED) {
    addmode = ExportAndUpload();
    ShowInfo(addmode, 0);
  } else if (addmode >= INFO_UPLOAD_FAILED) {
    // This runs one step after the result was drawn; from here the nonzero timers, not addmode,
    // keep LearnModeBusy at 1.
    addmode = 0;
    const dword now = RCV_GetTick();
    hidetick = now + 300;
    learntick = now + 350;
  }
}
