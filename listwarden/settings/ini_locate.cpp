/* Finding a settings file: the current folder, then the program folder, /ProgramFiles/Settings
   and /ProgramFiles, the deepest first. */

#include <stdio.h>

#include "platform/folders.h"
#include "platform/program_folders.h"
#include "settings/ini_store.h"

static int IsSearchableProgramFolder(const char* programFolder) {
  return programFolder != NULL && programFolder[0] != 0 && programFolder[0] != '/';
}

/* Walks /ProgramFiles, Settings and the program folder; returnTo becomes the folder that held the
   file (or is emptied when the program folder did). Gives the location code, 0 if not found. */
static int SearchProgramFiles(const char* fileName, const char* programFolder, char* returnTo, dword size) {
  int result = INI_FAILED;
  if (!HDD_ChangeDir(PROGRAMFILES_FOLDER)) return result;
  if (RCV_Hdd_Exist(fileName)) {
    result = INI_PROGRAMFILES;
    snprintf(returnTo, size, "%s", PROGRAMFILES_FOLDER);
  }
  if (!HDD_ChangeDir("Settings")) return result;
  if (RCV_Hdd_Exist(fileName)) {
    result = INI_SETTINGS;
    snprintf(returnTo, size, "%s", SETTINGS_FOLDER);
  }
  if (!IsSearchableProgramFolder(programFolder) || !HDD_ChangeDir(programFolder)) return result;
  if (RCV_Hdd_Exist(fileName)) {
    result = INI_PROGRAM;
    returnTo[0] = 0; /* stay in the program folder */
  }
  return result;
}

int INILocateFile(const char* fileName, const char* programFolder) {
  if (fileName == NULL) return INI_FAILED;
  if (RCV_Hdd_Exist(fileName)) return INI_CURRENT;
  char returnTo[DIR_PATH_SIZE];
  if (HDD_RCV_GetCurrentDir(returnTo) != 0) returnTo[0] = 0;
  const int result = SearchProgramFiles(fileName, programFolder, returnTo, sizeof returnTo);
  if (returnTo[0] != 0) HDD_ChangeDir(returnTo);
  return result;
}
