/*
 * Turns the record buffers into one wget POST: they are written to export.dat, read back as hex
 * into a query and sent, and the saved answer picks the result screen. Each step runs only when
 * the one before it succeeded; a failure at any of them gives INFO_UPLOAD_FAILED.
 */
#include "update/learn_upload.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "build_settings.h"
#include "core/entry.h"
#include "core/log.h"
#include "display/info_window.h"
#include "platform/folders.h"
#include "platform/program_folders.h"
#include "update/update_record.h"

enum { QUERY_SIZE = 1024, COMMAND_SIZE = 2048, ANSWER_SIZE = 128 };

int BuildUploadQuery(char* query, unsigned size, const unsigned char* record, unsigned length, unsigned type,
                     unsigned serviceId, unsigned pmtPid, unsigned pcrPid) {
  static const char kHex[] = "0123456789abcdef";
  // Room for "add=", two digits per byte and the terminator: 400 bytes need 4 + 800 + 1 = 805. The
  // fields after the hex are checked separately at the end.
  if (size < 5 + 2 * length) return 0;
  memcpy(query, "add=", 4);
  unsigned used = 4;
  for (unsigned i = 0; i < length; ++i) {
    // The high half of the byte comes first, so 0x3A becomes "3a".
    query[used++] = kHex[record[i] >> 4];
    query[used++] = kHex[record[i] & 15];
  }
  const int tail = snprintf(query + used, size - used, "&t=%u&sid=%u&pmid=%u&pcid=%u", type, serviceId & 0xFFFF,
                            pmtPid & 0xFFFF, pcrPid & 0xFFFF);
  // snprintf gives the length it wanted to write, so a tail equal to the room left has already
  // lost its last character to the terminator.
  return tail > 0 && (unsigned)tail < size - used;
}

/* Reads export.dat back (at most one record: bytes past it are never sent) into the query. The type
   is the word just written, not read back, so a short file is never read past its end. */
static int ReadExportIntoQuery(char* query, unsigned type) {
  if (!HDD_ChangeDir(EXPORT_FOLDER)) return 0;
  RcvFile* file = RCV_Hdd_Fopen("export.dat");
  if (!file) return 0;
  dword length = RCV_Hdd_Flen(file);
  if (length > UPDATE_RECORD_SIZE) length = UPDATE_RECORD_SIZE;
  // An empty file gets no buffer, which makes ok 0 and ends the upload before a query is built.
  unsigned char* bytes = length ? (unsigned char*)RCV_MemAlloc(2 * length) : 0;
  int ok = bytes && RCV_Hdd_Fread(bytes, length, 1, file) == 1;
  RCV_Hdd_Fclose(file);
  if (ok)
    ok = BuildUploadQuery(query, QUERY_SIZE, bytes, length, type, newserviceInfo.serviceId, newserviceInfo.pmtPid,
                          newserviceInfo.pcrPid);
  if (bytes) RCV_MemFree(bytes);
  return ok;
}

/* The first character of rc.dat decides; an unreadable answer counts as a failed upload. */
static int ReadAnswer(void) {
  char answer[ANSWER_SIZE];
  memset(answer, 0, sizeof answer);
  if (!HDD_ChangeDir(PROGRAM_FOLDER)) return INFO_UPLOAD_FAILED;
  RcvFile* file = RCV_Hdd_Fopen("rc.dat");
  if (!file) return INFO_UPLOAD_FAILED;
  dword length = RCV_Hdd_Flen(file);
  if (length > ANSWER_SIZE - 1) length = ANSWER_SIZE - 1;
  int ok = length == 0 || RCV_Hdd_Fread(answer, length, 1, file) == 1;
  RCV_Hdd_Fclose(file);
  if (!ok) return INFO_UPLOAD_FAILED;
  return answer[0] == '1' ? INFO_UPLOAD_NEW : INFO_UPLOAD_KNOWN;
}

int ExportAndUpload(void) {
  // The file must be written first, because the query is built from export.dat and not from the
  // buffers.
  if (!WriteExportRecord((dword)serviceType)) return INFO_UPLOAD_FAILED;
  char query[QUERY_SIZE];
  if (!ReadExportIntoQuery(query, (unsigned)serviceType)) return INFO_UPLOAD_FAILED;
  char command[COMMAND_SIZE];
  // The double quotes around the query keep the shell from taking each & in it as the end of a
  // command.
  const int length = snprintf(command, sizeof command,
                              "cd " SHELL_PROGRAMFILES_FOLDER "; wget -t 1 --timeout=10 --post-data \"%s\""
                              " http://%s/channels.php -O " SHELL_PROGRAM_FOLDER "/rc.dat",
                              query, LISTWARDEN_CHANNEL_HOST);
  // A command that was cut would lose its end, where the host and the output file stand, so it is
  // not run.
  if (length <= 0 || length >= (int)sizeof command) return INFO_UPLOAD_FAILED;
  WriteLog(command);
  if (system(command) != 0) return INFO_UPLOAD_FAILED;
  return ReadAnswer();
}
