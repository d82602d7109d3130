#include "core/entry.h"

#include <stdlib.h>

#include "core/idle_step.h"
#include "core/key_step.h"
#include "core/log.h"
#include "core/message_bar.h"
#include "core/startup_checks.h"
#include "core/timers.h"
#include "display/dialog_window.h"
#include "display/info_window.h"
#include "platform/firmware_info.h"
#include "platform/folders.h"
#include "platform/program_folders.h"
#include "platform/system_services.h"

dword usetype;
int32_t totalchannels;
dword state;
dword subState;
int serviceType;
int serviceNumber;

enum {
  MANUAL_START_UPTIME = 3000, /* 30 s after power-on the plug-in was started by hand */
  MANUAL_CHECK_DELAY = 100,
  USER_BOOT_CHECK_DELAY = 3000
};

dword __RCV_Init_(RcvTaskWord* record) {
  record[0] = (RcvTaskWord)&RCV_Main;
  record[1] = (RcvTaskWord)&RCV_EventHandler;
  return 0;
}

/* Creates name as a folder in the current one when it is missing. */
static void EnsureFolder(const char* name) {
  if (!RCV_Hdd_Exist(name)) RCV_Hdd_Create(name, RCV_ATTR_FOLDER);
}

/* /ProgramFiles/Settings/Listwarden with Import; a Logs folder made by hand switches the log on. */
static void PrepareFolders(void) {
  HDD_ChangeDir(PROGRAMFILES_FOLDER);
  EnsureFolder("Settings");
  HDD_ChangeDir("Settings");
  EnsureFolder("Listwarden");
  HDD_ChangeDir("Listwarden");
  if (RCV_Hdd_Exist("Logs")) writelogfile = 1;
  EnsureFolder("Import");
}

/* wget and busybox (as tar) in /ProgramFiles; a missing one ends the plug-in when the bar hides. */
static void CheckTools(void) {
  HDD_ChangeDir(PROGRAMFILES_FOLDER);
  const char* problem = NULL;
  if (!RCV_Hdd_Exist("wget"))
    problem = "Datei wget fehlt!";
  else if (system("cd " SHELL_PROGRAMFILES_FOLDER "; chmod 555 wget") != 0)
    problem = "Rechte f\xFCr wget konnten nicht gesetzt werden!";
  else if (!RCV_Hdd_Exist("busybox"))
    problem = "Datei busybox fehlt!";
  if (problem != NULL) {
    ShowLog(problem);
    exitrcv = 1;
    return;
  }
  system("chmod 777 " SHELL_PROGRAMFILES_FOLDER "/busybox");
  system("ln -s " SHELL_PROGRAMFILES_FOLDER "/busybox /bin/tar");
}

static void ArmDownloadCheck(const char* line, dword delay) {
  WriteLog(line);
  usetype = 1;
  channelchecktick = RCV_GetTick() + delay;
}

/* Started by hand long after power-on, switched on by a timer, or switched on by the user. */
static void ClassifyBoot(word bootReason) {
  if (GetUptime() >= MANUAL_START_UPTIME) {
    ArmDownloadCheck("Bootreason: Manually", MANUAL_CHECK_DELAY);
  } else if (bootReason == BOOT_REASON_TIMER) {
    WriteLog("Bootreason: Timer");
    usetype = 0;
    WriteLog("Listwarden will be stopped!");
    RequestExit();
  } else {
    ArmDownloadCheck("Bootreason: User", USER_BOOT_CHECK_DELAY);
  }
}

dword RCV_Main(void) {
  /* Taken before anything else: the recording check later in the start-up relies on it. */
  HDD_NumberOfRECSlots();
  const word bootReason = BootReason();
  PrepareFolders();
  CheckTools();
  WriteLogF("%s started", LISTWARDEN_PROGRAM_NAME);
  ClassifyBoot(bootReason);
  StartupChecks();
  return 1;
}

static dword StopEvent(dword param1) {
  RCV_EnterNormal();
  if (dialogisActive != -1) HideDialogWindow();
  if (infoisActive == 1) HideInfo();
  return param1;
}

dword RCV_EventHandler(dword event, dword param1, dword param2) {
  RCV_GetState(&state, &subState);
  RCV_Channel_GetCurrent(&serviceType, &serviceNumber);
  switch (event & 0xFFFF) {
    case RCV_EVT_STOP: return StopEvent(param1);
    case RCV_EVT_KEY: return KeyStep(param1);
    case RCV_EVT_IDLE: IdleStep(); return param1;
    default: return param1;
  }
}
