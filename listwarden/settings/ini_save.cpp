/* Writing the store's buffer back to disk.

   The platform has no rename, so a file cannot be replaced atomically. The text is first written
   to a temporary file beside the target: only when that whole write succeeded is the old file
   deleted and written anew, so a full or failing disk never costs the settings that were there.
   The temporary file is removed once the new file is complete; if the second write fails after
   all, it stays behind as the one complete copy. */

#include <stdio.h>
#include <string.h>

#include "platform/folders.h"
#include "platform/program_folders.h"
#include "settings/ini_store.h"

enum { INI_NAME_SIZE = 256 };

/* Changes into the folder of a save location (creating the Settings folders when missing). */
static int EnterSaveFolder(int location, const char* programFolder) {
  if (location == INI_CURRENT) return 1;
  if (!HDD_ChangeDir(PROGRAMFILES_FOLDER)) return 0;
  if (location == INI_PROGRAMFILES) return 1;
  RCV_Hdd_Create("Settings", RCV_ATTR_FOLDER);
  if (!HDD_ChangeDir("Settings")) return 0;
  if (location == INI_SETTINGS) return 1;
  RCV_Hdd_Create(programFolder, RCV_ATTR_FOLDER);
  return HDD_ChangeDir(programFolder);
}

/* Deletes, creates and writes one file with the text; 1 when the whole text was written. */
static int WriteFresh(const char* fileName, const char* text, dword length) {
  RCV_Hdd_Delete(fileName);
  RCV_Hdd_Create(fileName, RCV_ATTR_FILE);
  RcvFile* file = RCV_Hdd_Fopen(fileName);
  if (file == NULL) return 0;
  const int written = length == 0 || RCV_Hdd_Fwrite(text, length, 1, file) == 1;
  RCV_Hdd_Fclose(file);
  return written;
}

/* Writes the buffer to the temporary file first, then to the file itself. */
static int WriteSafely(const char* fileName) {
  char temporary[INI_NAME_SIZE];
  if (snprintf(temporary, sizeof temporary, "%s.tmp", fileName) >= (int)sizeof temporary) return 0;
  const dword length = (dword)strlen(INIBuffer);
  if (!WriteFresh(temporary, INIBuffer, length)) {
    RCV_Hdd_Delete(temporary);
    return 0;
  }
  if (!WriteFresh(fileName, INIBuffer, length)) return 0;
  RCV_Hdd_Delete(temporary);
  return 1;
}

static int IsSaveLocation(int location, const char* programFolder) {
  if (location < INI_FAILED || location > INI_PROGRAMFILES) return 0;
  return location != INI_PROGRAM || (programFolder != NULL && programFolder[0] != 0);
}

int INISaveFile(const char* fileName, int location, const char* programFolder) {
  if (INIBuffer == NULL || fileName == NULL || !IsSaveLocation(location, programFolder)) return 0;
  if (location == INI_FAILED || location == INI_NEW) location = INI_PROGRAMFILES;
  const int pushed = HDD_RCV_PushDir();
  const int result = EnterSaveFolder(location, programFolder) && WriteSafely(fileName);
  if (pushed) HDD_RCV_PopDir();
  return result;
}
