#include "update/download.h"

#include <stdio.h>
#include <stdlib.h>

#include "build_settings.h"
#include "core/log.h"
#include "core/program_settings.h"
#include "core/timers.h"
#include "update/archive_import.h"

int32_t newlast = 0;
RcvFolderEntry FolderEntry;

int ReadChannelUpdates(void) {
  char command[2048];
  snprintf(command, sizeof command,
           "cd /mnt/hd/ProgramFiles; wget -t 1 --timeout=10 http://%s/channels/channels.tar.gz"
           " -O /mnt/hd/ProgramFiles/Settings/Listwarden/channels.tar.gz",
           LISTWARDEN_CHANNEL_HOST);
  WriteLog(command);
  if (system(command) != 0) return 0;
  ImportArchive();
  RCV_Hdd_ChangeDir("/ProgramFiles/Settings/Listwarden/Import");
  newlast = (int32_t)RCV_Hdd_FindFirst(&FolderEntry, "dat");
  return 1;
}

void DownloadCheck(void) {
  ReadChannelUpdates();
  if (newlast != 0 && newlast == last && magic != learnModeCode) RequestExit();
}
