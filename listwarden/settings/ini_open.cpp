/* Reading a settings file into the store's buffer. */

#include <string.h>

#include "platform/folders.h"
#include "settings/ini_store.h"

enum { INI_READ_STEP = 512 };

/* The buffer size for a file of the given length: at least 513 bytes stay free; 0 if too large. */
static dword BufferSizeFor(dword length) {
  const dword steps = length / INI_READ_STEP + 2;
  if (steps > 0xFFFFFFFFu / INI_READ_STEP) return 0;
  return steps * INI_READ_STEP;
}

static int AllocateBuffer(dword size) {
  INIBuffer = size != 0 ? (char*)RCV_MemAlloc(size) : NULL;
  if (INIBuffer == NULL) {
    BufferSize = 0;
    return 0;
  }
  BufferSize = size;
  memset(INIBuffer, 0, size);
  return 1;
}

/* An empty text becomes CR LF; a last line without a break gets one. Gives 1 when it was empty. */
static int CompleteLastLine(void) {
  const dword length = (dword)strlen(INIBuffer);
  if (length == 0) {
    memcpy(INIBuffer, "\r\n", 3);
    return 1;
  }
  const char last = INIBuffer[length - 1];
  if (last != '\r' && last != '\n') memcpy(INIBuffer + length, "\r\n", 3);
  return 0;
}

/* Reads the open file whole; 1 when the read succeeded (or the text is empty). */
static int ReadWhole(RcvFile* file) {
  const dword length = RCV_Hdd_Flen(file);
  if (!AllocateBuffer(BufferSizeFor(length))) return -1;
  const int readOk = length != 0 && RCV_Hdd_Fread(INIBuffer, length, 1, file) == 1;
  const int wasEmpty = CompleteLastLine();
  return readOk || wasEmpty;
}

int INIOpenFile(const char* fileName, const char* programFolder) {
  /* A buffer left open by a caller that did not close it is not leaked. */
  INICloseFile();
  const int pushed = HDD_RCV_PushDir();
  const int location = INILocateFile(fileName, programFolder);
  int result;
  if (location == INI_FAILED) {
    result = AllocateBuffer(INI_READ_STEP) ? INI_NEW : INI_FAILED;
  } else {
    RcvFile* file = RCV_Hdd_Fopen(fileName);
    const int read = file != NULL ? ReadWhole(file) : 0;
    if (file != NULL) RCV_Hdd_Fclose(file);
    result = read == 1 ? location : INI_FAILED;
  }
  if (pushed) HDD_RCV_PopDir();
  return result;
}
