/* The store's one buffer and its release. */

#include "settings/ini_store.h"

char* INIBuffer = NULL;
dword BufferSize = 0;

void INICloseFile(void) {
  if (INIBuffer != NULL) RCV_MemFree(INIBuffer);
  INIBuffer = NULL;
  BufferSize = 0;
}
