#ifndef LISTWARDEN_CORE_LOG_H
#define LISTWARDEN_CORE_LOG_H

/* The log file /ProgramFiles/Settings/Listwarden/Logs/Listwarden.log, written only when Logs existed at start. */

#include "platform/rcv_api.h"

enum { LOG_BUFFER_SIZE = 256, LOG_LINE_SIZE = 2048 };

extern dword writelogfile;
extern char LogBuffer[LOG_BUFFER_SIZE];

/* Appends one time-stamped line; never fails towards its caller. An overlong text is cut. */
void WriteLog(const char* text);
/* Formats into LogBuffer (cut to its size) and writes that line; formats nothing while there is no log. */
void WriteLogF(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
