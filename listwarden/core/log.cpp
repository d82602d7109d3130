#include "core/log.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "platform/folders.h"
#include "platform/program_folders.h"

dword writelogfile;
char LogBuffer[LOG_BUFFER_SIZE];

static const char LOG_FILE[] = "Listwarden.log";

/* "DD.MM.YYYY hh:mm:ss -> text\r\n" into line; a text too long for the line is cut, the line end
   is always kept. Gives the line's length. */
static size_t FormatLogLine(char* line, size_t size, const char* text) {
  word mjd = 0, year = 0;
  byte hour = 0, minute = 0, second = 0, month = 0, day = 0, weekday = 0;
  RCV_GetTime(&mjd, &hour, &minute, &second);
  RCV_ExtractMjd(mjd, &year, &month, &day, &weekday);
  const int prefix = snprintf(line, size, "%02d.%02d.%04d %02d:%02d:%02d -> ", day, month, year, hour, minute, second);
  size_t length = prefix > 0 ? (size_t)prefix : 0;
  const size_t room = size - length - sizeof "\r\n";
  const size_t textLength = strnlen(text, room);
  memcpy(line + length, text, textLength);
  length += textLength;
  memcpy(line + length, "\r\n", sizeof "\r\n");
  return length + 2;
}

static void AppendToLogFile(const char* line, size_t length) {
  if (!RCV_Hdd_Exist(LOG_FILE)) RCV_Hdd_Create(LOG_FILE, RCV_ATTR_FILE);
  RcvFile* file = RCV_Hdd_Fopen(LOG_FILE);
  if (file == NULL) return;
  RCV_Hdd_Fseek(file, RCV_Hdd_Flen(file), 0);
  RCV_Hdd_Fwrite(line, (dword)length, 1, file);
  RCV_Hdd_Fclose(file);
}

void WriteLog(const char* text) {
  if (writelogfile != 1 || text == NULL) return;
  char line[LOG_LINE_SIZE];
  const size_t length = FormatLogLine(line, sizeof line, text);
  /* Outside the log folder the file would land in whatever folder is current. */
  if (!HDD_ChangeDir(LOGS_FOLDER)) return;
  AppendToLogFile(line, length);
}

/* Without a log nothing is formatted: the tuner check alone would format a line per satellite. */
void WriteLogF(const char* format, ...) {
  if (writelogfile != 1) return;
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(LogBuffer, sizeof LogBuffer, format, arguments);
  va_end(arguments);
  WriteLog(LogBuffer);
}
