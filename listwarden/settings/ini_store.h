#ifndef LISTWARDEN_SETTINGS_INI_STORE_H
#define LISTWARDEN_SETTINGS_INI_STORE_H

/* A small INI store: one file at a time in a text buffer; located, read, changed, saved back. */

#include "platform/rcv_api.h"

/* Location codes shared by INILocateFile, INIOpenFile and INISaveFile. */
enum {
  INI_FAILED = 0,        /* locate: not found; open: failure; save: /ProgramFiles */
  INI_NEW = 1,           /* open: not found, an empty buffer was made; save: /ProgramFiles */
  INI_CURRENT = 2,       /* the current folder */
  INI_PROGRAM = 3,       /* /ProgramFiles/Settings/<program folder> */
  INI_SETTINGS = 4,      /* /ProgramFiles/Settings */
  INI_PROGRAMFILES = 5   /* /ProgramFiles */
};

extern char* INIBuffer;
extern dword BufferSize;

int INILocateFile(const char* fileName, const char* programFolder);
int INIOpenFile(const char* fileName, const char* programFolder);
int32_t INIGetInt(const char* key, int32_t defaultValue, int32_t minimum, int32_t maximum);
void INISetString(const char* key, const char* value);
void INISetInt(const char* key, int32_t value);
int INISaveFile(const char* fileName, int location, const char* programFolder);
void INICloseFile(void);
void INIFindStartEnd(const char* keyText, char** start, char** end, dword maximumLength);
char* stricstr(const char* text, const char* pattern);

#endif
