/* The second half of the start-up: the receiver model and its file, playback and recordings, the
   tuner lists, the settings, the database version, the key hook and the service count. */

#include "core/startup_checks.h"

#include <stdlib.h>

#include "channeltables/service_table.h"
#include "core/entry.h"
#include "core/log.h"
#include "core/program_settings.h"
#include "core/timers.h"
#include "display/dialog_window.h"
#include "platform/firmware_info.h"
#include "platform/folders.h"
#include "platform/key_hook.h"
#include "platform/program_folders.h"
#include "platform/system_services.h"
#include "update/tuner_check.h"

/* Slot numbers are 8 bits wide: a damaged slot count never makes more than 256 distinct checks. */
enum { MAX_REC_SLOTS = 256, FIRST_ACCEPTED_YEAR = 2012, FIRST_ACCEPTED_MONTH = 3 };

static void StopBecause(const char* reason) {
  WriteLog(reason);
  WriteLog("Listwarden will be stopped!");
  RequestExit();
}

static void CheckPlaybackAndRecordings(void) {
  RcvPlayInfo playInfo = {};
  RCV_Hdd_GetPlayInfo(&playInfo);
  if (playInfo.playMode != 0) StopBecause("Playback is running");
  dword slots = HDD_NumberOfRECSlots();
  if (slots > MAX_REC_SLOTS) slots = MAX_REC_SLOTS;
  for (dword slot = 0; slot < slots; ++slot) {
    RcvRecInfo recInfo = {};
    RCV_Hdd_GetRecInfo((byte)slot, &recInfo);
    if (recInfo.recType != 0) StopBecause("Recording is running");
  }
}

/* Logs the model and the file's compile date; 1 when the file is from March 2012 or later. */
static int CheckFirmwareDate(void) {
  WriteLogF("Receivertype: %s", GetBoxelString(GetSysID()));
  word year = 0;
  byte month = 0, day = 0, weekday = 0;
  RCV_ExtractMjd((word)FirmwareDatMJD(), &year, &month, &day, &weekday);
  WriteLogF("FirmwareQMX.dat compiled on %s, %02d.%02d.%04d", DayOfWeek(weekday), day, month, year);
  if (year < FIRST_ACCEPTED_YEAR || (year == FIRST_ACCEPTED_YEAR && month < FIRST_ACCEPTED_MONTH)) {
    DisplayDialogWindow(DIALOG_OLD_FIRMWARE);
    WriteLog("FirmwareQMX.dat is outdated");
    return 0;
  }
  WriteLog("FirmwareQMX.dat is accepted");
  return 1;
}

/* A newer channel database than the stored progress belongs to replays every record from 1. */
static void ResetOutdatedProgress(void) {
  if (dbver >= builtinDbver) return;
  dbver = builtinDbver;
  last = 0;
  SaveINI();
  system("cd " SHELL_IMPORT_FOLDER "; rm * -rf");
}

dword StartupChecks(void) {
  if (!LoadFirmwareDat(NULL, NULL)) {
    DisplayDialogWindow(DIALOG_NO_FIRMWARE);
    return 1;
  }
  CheckPlaybackAndRecordings();
  if (!CheckFirmwareDate()) return 1;
  if (VerifyChannelList() == 0) DisplayDialogWindow(DIALOG_TUNER_LISTS);
  HDD_ChangeDir(PROGRAM_FOLDER);
  LoadINI();
  ResetOutdatedProgress();
  KeyTranslate(1, RCV_EventHandler);
  totalchannels = FlashServiceGetTotal(0) - 1;
  return 1;
}
