/* Reading a settings file into the store's buffer.

   A save writes a temporary copy "<name>.tmp" before it replaces the file (ini_save.cpp). When the
   power goes or the disk fails while the file itself is being replaced, the file is missing, empty
   or cut short, while the copy is complete: the copy is then read instead, so the next save puts
   the file back whole. */

#include <stdio.h>
#include <string.h>

#include "platform/folders.h"
#include "settings/ini_store.h"

enum { INI_READ_STEP = 512, INI_NAME_SIZE = 256 };

/* A file's text in a zero-filled buffer of size bytes; length is the file's length. */
struct IniText {
  char* text;
  dword size;
  dword length;
};

/* The buffer size for a file of the given length: at least 513 bytes stay free; 0 if too large. */
static dword BufferSizeFor(dword length) {
  const dword steps = length / INI_READ_STEP + 2;
  if (steps > 0xFFFFFFFFu / INI_READ_STEP) return 0;
  return steps * INI_READ_STEP;
}

static char* AllocateText(dword size) {
  char* text = size != 0 ? (char*)RCV_MemAlloc(size) : NULL;
  if (text != NULL) memset(text, 0, size);
  return text;
}

static void FreeText(struct IniText* file) {
  if (file->text != NULL) RCV_MemFree(file->text);
  file->text = NULL;
  file->size = 0;
}

/* Reads the named file of the current folder whole. 1 when it was read, 0 when it could not be
   opened or read (a buffer may then be held), -1 when no buffer could be had. */
static int ReadText(const char* name, struct IniText* file) {
  file->text = NULL;
  file->size = 0;
  file->length = 0;
  RcvFile* handle = RCV_Hdd_Fopen(name);
  if (handle == NULL) return 0;
  file->length = RCV_Hdd_Flen(handle);
  file->size = BufferSizeFor(file->length);
  file->text = AllocateText(file->size);
  int result = -1;
  if (file->text != NULL) result = file->length == 0 || RCV_Hdd_Fread(file->text, file->length, 1, handle) == 1;
  else file->size = 0;
  RCV_Hdd_Fclose(handle);
  return result;
}

/* The file is a cut-short save when it is shorter than the copy and equal to its beginning. */
static int IsCutShort(const struct IniText* file, const struct IniText* copy) {
  return copy->length > file->length && memcmp(file->text, copy->text, file->length) == 0;
}

/* Replaces a cut-short file's text by the complete copy's, when there is such a copy. */
static void PreferCompleteCopy(struct IniText* file, const char* copyName) {
  if (copyName == NULL || !RCV_Hdd_Exist(copyName)) return;
  struct IniText copy;
  if (ReadText(copyName, &copy) == 1 && IsCutShort(file, &copy)) {
    FreeText(file);
    *file = copy;
  } else {
    FreeText(&copy);
  }
}

/* An empty text becomes CR LF; a last line without a break gets one. */
static void CompleteLastLine(void) {
  const dword length = (dword)strlen(INIBuffer);
  if (length == 0) {
    memcpy(INIBuffer, "\r\n", 3);
    return;
  }
  const char last = INIBuffer[length - 1];
  if (last != '\r' && last != '\n') memcpy(INIBuffer + length, "\r\n", 3);
}

/* Reads the file (or its complete copy) into the store's buffer; 1 when read. A file that could not
   be read leaves its buffer open, as an empty text that is not taken for the file's contents. */
static int ReadIntoBuffer(const char* name, const char* copyName) {
  struct IniText file;
  const int read = ReadText(name, &file);
  if (read == 1) PreferCompleteCopy(&file, copyName);
  INIBuffer = file.text;
  BufferSize = file.size;
  if (INIBuffer == NULL) return 0;
  CompleteLastLine();
  return read == 1;
}

int INIOpenFile(const char* fileName, const char* programFolder) {
  /* A buffer left open by a caller that did not close it is not leaked. */
  INICloseFile();
  char copyName[INI_NAME_SIZE];
  const int named = fileName != NULL && snprintf(copyName, sizeof copyName, "%s.tmp", fileName) < (int)sizeof copyName;
  const int pushed = HDD_RCV_PushDir();
  int location = INILocateFile(fileName, programFolder);
  const char* source = fileName;
  if (location == INI_FAILED && named) {
    /* The file is gone, but a save may have left its complete copy. */
    location = INILocateFile(copyName, programFolder);
    source = copyName;
  }
  int result;
  if (location == INI_FAILED) {
    INIBuffer = AllocateText(INI_READ_STEP);
    BufferSize = INIBuffer != NULL ? INI_READ_STEP : 0;
    result = INIBuffer != NULL ? INI_NEW : INI_FAILED;
  } else {
    result = ReadIntoBuffer(source, named && source == fileName ? copyName : NULL) ? location : INI_FAILED;
  }
  if (pushed) HDD_RCV_PopDir();
  return result;
}
