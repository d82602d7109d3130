#ifndef LISTWARDEN_UPDATE_DOWNLOAD_H
#define LISTWARDEN_UPDATE_DOWNLOAD_H

/* Download of the channel service's archive, its unpacking into Import, and the record count. */

#include "platform/rcv_api.h"

extern int32_t newlast;
extern RcvFolderEntry FolderEntry;

/* 1 when the archive was downloaded (then unpacked and counted into newlast), 0 when wget failed
   (then whatever wget left of the archive is removed, and the failure logged). */
int ReadChannelUpdates(void);
/* The idle step's download check: ReadChannelUpdates, then an exit request when nothing is new. */
void DownloadCheck(void);

#endif
