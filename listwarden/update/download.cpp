#include "update/download.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include "build_settings.h"
#include "core/log.h"
#include "core/program_settings.h"
#include "core/timers.h"
#include "platform/folders.h"
#include "platform/program_folders.h"
#include "update/archive_import.h"
#include "update/update_record.h"

int32_t newlast = 0;
RcvFolderEntry FolderEntry;

/* The number of the last record to walk, from the count of record files in Import. The walk never
   goes past the highest number Last can hold, so that a longer archive (or stray files) cannot carry
   the progress beyond what the settings store. */
static int32_t RecordCount(dword files) {
  if (files <= UPDATE_RECORD_MAX_NUMBER) return (int32_t)files;
  WriteLogF("Import holds %lu record files; records past %d are not read", (unsigned long)files,
            (int)UPDATE_RECORD_MAX_NUMBER);
  return UPDATE_RECORD_MAX_NUMBER;
}

/* wget leaves what it received (nothing, part of the archive, a server's error page) in the file it
   was told to write; none of that may be unpacked at a later start. */
static void RemoveFailedDownload(int status) {
  if (HDD_ChangeDir(PROGRAM_FOLDER) && RCV_Hdd_Exist("channels.tar.gz"))
    RCV_Hdd_Delete("channels.tar.gz");
  if (WIFEXITED(status))
    WriteLogF("Archive download failed (wget exit status %d)", WEXITSTATUS(status));
  else
    WriteLogF("Archive download failed (status %d)", status);
}

int ReadChannelUpdates(void) {
  char command[2048];
  snprintf(command, sizeof command,
           "cd " SHELL_PROGRAMFILES_FOLDER "; wget -t 1 --timeout=10 http://%s/channels/channels.tar.gz"
           " -O " SHELL_PROGRAM_FOLDER "/channels.tar.gz",
           LISTWARDEN_CHANNEL_HOST);
  WriteLog(command);
  const int status = system(command);
  if (status != 0) {
    RemoveFailedDownload(status);
    return 0;
  }
  ImportArchive();
  RCV_Hdd_ChangeDir(IMPORT_FOLDER);
  newlast = RecordCount(RCV_Hdd_FindFirst(&FolderEntry, "dat"));
  return 1;
}

void DownloadCheck(void) {
  ReadChannelUpdates();
  if (newlast != 0 && newlast == last && magic != learnModeCode) RequestExit();
}
