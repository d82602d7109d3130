/* The four settings of Listwarden.ini: loaded once at start, saved whole after every change.

   A settings file that exists but cannot be read is left exactly as it is for the whole run: the
   working copies keep their defaults, and no save writes them (neither over that file nor
   anywhere else), so the stored progress is still there at the next start. */

#include "core/program_settings.h"

#include "core/log.h"
#include "settings/ini_store.h"
#include "update/update_record.h"

int32_t mode = 0;
int32_t last = 0;
int32_t dbver = 0;
int32_t magic = 0;

static const char kSettingsFile[] = "Listwarden.ini";
static const char kProgramFolder[] = "Listwarden";

/* Set when the start-up found the settings file but could not read it. */
static int settingsUnreadable = 0;

void ProgramSettingsForget(void) {
  mode = 0, last = 0, dbver = 0, magic = 0;
  settingsUnreadable = 0;
}

static void ReadSettings(void) {
  mode = INIGetInt("Mode", 0, 0, 1);
  last = INIGetInt("Last", 0, 0, UPDATE_RECORD_MAX_NUMBER);
  dbver = INIGetInt("DBVer", 0, 0, 1000);
  magic = INIGetInt("Magic", 0, 0, 999999999);
}

int LoadINI(void) {
  const int location = INIOpenFile(kSettingsFile, kProgramFolder);
  if (location == INI_FAILED) {
    INICloseFile();
    settingsUnreadable = 1;
    WriteLog("Listwarden.ini cannot be read; settings will not be saved");
    return 0;
  }
  if (location == INI_NEW) {
    INICloseFile();
    SaveINI();
    return 0;
  }
  ReadSettings();
  INICloseFile();
  SaveINI();
  WriteLogF("Mode: %d", (int)mode);
  WriteLogF("Last: %d", (int)last);
  WriteLogF("DB Version: %d", (int)dbver);
  return 1;
}

static void SetSettings(void) {
  INISetInt("Mode", mode);
  INISetInt("Last", last);
  INISetInt("DBVer", dbver);
  if (magic != 0) INISetInt("Magic", magic);
}

/* Whether the buffer holds every value: a setting that needed more memory than there was is
   missing, and saving the buffer then would drop the change without a trace. */
static int SettingsHeld(void) {
  return INIGetInt("Mode", -1, -1, 1) == mode && INIGetInt("Last", -1, -1, UPDATE_RECORD_MAX_NUMBER) == last &&
         INIGetInt("DBVer", -1, -1, 1000) == dbver && (magic == 0 || INIGetInt("Magic", -1, -1, 999999999) == magic);
}

void SaveINI(void) {
  if (settingsUnreadable) return;
  const int location = INIOpenFile(kSettingsFile, kProgramFolder);
  if (location == INI_FAILED) {
    /* Saving now could only replace the unreadable file's other lines or write a second file. */
    INICloseFile();
    WriteLog("Listwarden.ini cannot be read; settings not saved");
    return;
  }
  SetSettings();
  if (!SettingsHeld())
    WriteLog("Listwarden.ini could not be updated in memory; settings not saved");
  else if (INISaveFile(kSettingsFile, location == INI_NEW ? INI_CURRENT : location, kProgramFolder) == 0)
    WriteLog("Listwarden.ini could not be written");
  INICloseFile();
}
