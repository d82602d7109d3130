#include "platform/folders.h"

#include <string.h>

#include "platform/firmware_symbols.h"
#include "platform/program_folders.h"

char RCVDirStack[DIR_STACK_ENTRIES][DIR_PATH_SIZE];
int32_t RCVDirStackDepth = -1;

enum { UTF8_PATH_SIZE = 256, MOUNT_PREFIX_LENGTH = sizeof SHELL_DISK - 1 };

/* What RCV_Hdd_ChangeDir returned for "/ProgramFiles"; every later success returns the same. */
static dword changeDirSuccess;
static int changeDirSuccessPending = 1;

void FoldersForget(void) {
  memset(RCVDirStack, 0, sizeof RCVDirStack);
  RCVDirStackDepth = -1;
  changeDirSuccess = 0;
  changeDirSuccessPending = 1;
}

word CharToUTF8(const char* character) {
  if (character == NULL) return 0;
  const word c = (byte)*character;
  if (c < 0x80) return c;
  return (word)(0xC080 | ((c & 0xC0) << 2) | (c & 0x3F));
}

void StrToUTF8(const char* source, char* destination) {
  if (source == NULL || destination == NULL) return;
  for (; *source != 0; ++source) {
    const word utf8 = CharToUTF8(source);
    if ((byte)*source < 0x80) {
      *destination++ = *source;
    } else {
      *destination++ = (char)(utf8 >> 8);
      *destination++ = (char)(utf8 & 0xFF);
    }
  }
  *destination = 0;
}

/* Bytes the UTF-8 form of source takes, terminator included. */
static size_t Utf8Size(const char* source) {
  size_t size = 1;
  for (; *source != 0; ++source) size += (byte)*source < 0x80 ? 1 : 2;
  return size;
}

int HDD_ChangeDir(const char* path) {
  if (changeDirSuccessPending) {
    changeDirSuccess = RCV_Hdd_ChangeDir(PROGRAMFILES_FOLDER);
    changeDirSuccessPending = 0;
  }
  if (path == NULL) return 0;
  if (RCV_Hdd_ChangeDir(path) == changeDirSuccess) return 1;
  if (Utf8Size(path) > UTF8_PATH_SIZE) return 0;
  char converted[UTF8_PATH_SIZE];
  StrToUTF8(path, converted);
  return RCV_Hdd_ChangeDir(converted) == changeDirSuccess ? 1 : 0;
}

/* The running plug-in's current folder as the firmware keeps it (a Linux path), or null. */
static const char* FirmwareFolderPath(const RcvTaskWord* table, dword index) {
  const RcvTaskWord* entry = table + (uintptr_t)index * RCV_TASK_WORDS;
  const RcvTaskWord* folder = (const RcvTaskWord*)entry[RCV_TASK_FOLDER_WORD];
  if (folder == NULL) return NULL;
  return (const char*)folder[RCV_FOLDER_PATH_WORD];
}

int HDD_RCV_GetCurrentDir(char* destination) {
  if (destination != NULL) destination[0] = 0;
  const RcvTaskWord* table = FIS_vRCVTable();
  const dword* index = FIS_vCurRcvTask();
  if (table == NULL || index == NULL) return -3;
  const char* linuxPath = FirmwareFolderPath(table, *index);
  if (destination == NULL || linuxPath == NULL) return -1;
  /* A path no longer than the mount point names no folder on the disk; one that does not fit
     the destination would come back as another folder. */
  const size_t length = strnlen(linuxPath, MOUNT_PREFIX_LENGTH + DIR_PATH_SIZE);
  if (length <= MOUNT_PREFIX_LENGTH || length - MOUNT_PREFIX_LENGTH >= DIR_PATH_SIZE) return -1;
  memcpy(destination, linuxPath + MOUNT_PREFIX_LENGTH, length - MOUNT_PREFIX_LENGTH + 1);
  return 0;
}

int HDD_RCV_PushDir(void) {
  RCVDirStackDepth += 1;
  if (RCVDirStackDepth < DIR_STACK_ENTRIES && HDD_RCV_GetCurrentDir(RCVDirStack[RCVDirStackDepth]) == 0) return 1;
  RCVDirStackDepth -= 1;
  return 0;
}

int HDD_RCV_PopDir(void) {
  if (RCVDirStackDepth < 0) return 0;
  const int32_t top = RCVDirStackDepth;
  RCVDirStackDepth -= 1;
  return HDD_ChangeDir(RCVDirStack[top]);
}
