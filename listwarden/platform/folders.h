#ifndef LISTWARDEN_PLATFORM_FOLDERS_H
#define LISTWARDEN_PLATFORM_FOLDERS_H

/* Folder changes with a UTF-8 retry, the current folder read back from the firmware, and a
   16-entry folder stack. */

#include "platform/rcv_api.h"

enum { DIR_STACK_ENTRIES = 16, DIR_PATH_SIZE = 200 };

extern char RCVDirStack[DIR_STACK_ENTRIES][DIR_PATH_SIZE];
extern int32_t RCVDirStackDepth; /* -1 = empty */

/* 1 if the current folder is now path (absolute, or relative to the current folder). */
int HDD_ChangeDir(const char* path);
void StrToUTF8(const char* source, char* destination);
word CharToUTF8(const char* character);
/* 0 when the current folder's path was copied (at most 199 characters); -3 without the firmware's
   plug-in table; any other failure gives a non-zero result and an empty destination. */
int HDD_RCV_GetCurrentDir(char* destination);
int HDD_RCV_PushDir(void);
int HDD_RCV_PopDir(void);
/* Empties the folder stack and forgets the remembered change result, as a newly loaded plug-in starts. */
void FoldersForget(void);

#endif
