#include "update/archive_import.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/log.h"
#include "core/program_settings.h"
#include "platform/folders.h"
#include "platform/rcv_api.h"

static const char kProgramFolder[] = "/ProgramFiles/Settings/Listwarden";
static const char kImportFolder[] = "/ProgramFiles/Settings/Listwarden/Import";
static const char kShellProgramFolder[] = "cd /mnt/hd/ProgramFiles/Settings/Listwarden; ";
static const char kListingName[] = "channels.lst";
enum { LISTING_MAX_BYTES = 1 << 20, COMMAND_SIZE = 2048, EXTRACT_STEP_SIZE = 96 };

static int IsSpace(char c) { return c == ' ' || c == '\t'; }

/* Skips n whitespace-separated fields; gives the index of the next field or -1. */
static int SkipFields(const char* line, unsigned length, int n) {
  unsigned i = 0;
  for (int field = 0; field < n; ++field) {
    while (i < length && IsSpace(line[i])) ++i;
    if (i == length) return -1;
    while (i < length && !IsSpace(line[i])) ++i;
  }
  while (i < length && IsSpace(line[i])) ++i;
  return i < length ? (int)i : -1;
}

/* The record number of a regular entry named Import/<number>.dat, -1 when that number is past the
   highest record read, 0 for any other entry. */
static int ListedRecordNumber(const char* line, unsigned length) {
  while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n')) --length;
  if (length == 0 || line[0] != '-') return 0; /* regular files only */
  /* mode, owner, size, date, time, then the name, which must be the whole rest of the line */
  int start = SkipFields(line, length, 5);
  if (start < 0) return 0;
  const char* name = line + start;
  unsigned nameLength = length - (unsigned)start;
  static const char kPrefix[] = "Import/";
  static const char kSuffix[] = ".dat";
  const unsigned prefixLength = sizeof kPrefix - 1, suffixLength = sizeof kSuffix - 1;
  if (nameLength <= prefixLength + suffixLength) return 0;
  if (memcmp(name, kPrefix, prefixLength) != 0) return 0;
  if (memcmp(name + nameLength - suffixLength, kSuffix, suffixLength) != 0) return 0;
  const char* digits = name + prefixLength;
  unsigned digitCount = nameLength - prefixLength - suffixLength;
  if (digits[0] == '0') return 0;
  int number = 0;
  for (unsigned i = 0; i < digitCount; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return 0;
    /* Stops growing once past the limit, so any number of digits is read without overflow. */
    if (number <= ARCHIVE_MAX_RECORD) number = number * 10 + (digits[i] - '0');
  }
  return number <= ARCHIVE_MAX_RECORD ? number : -1;
}

int ArchiveListingRecordNumber(const char* line, unsigned length) {
  const int number = ListedRecordNumber(line, length);
  return number > 0 ? number : 0;
}

/* A listing longer than the buffer keeps its whole lines up to the limit. The service writes its
   records in ascending order, so those are the records the walk can reach anyway; entries that are
   not listed are simply not extracted. */
static void CutToWholeLines(char* text, dword length) {
  WriteLogF("Archive listing is longer than %d bytes; the entries after that are not read", (int)LISTING_MAX_BYTES);
  while (length > 0 && text[length - 1] != '\n') --length;
  text[length] = 0;
}

/* Reads the listing file into a new NUL-terminated buffer (freed by the caller), or gives 0. */
static char* ReadListing(void) {
  RCV_Hdd_ChangeDir(kProgramFolder);
  RcvFile* file = RCV_Hdd_Fopen(kListingName);
  if (!file) return 0;
  const dword fileLength = RCV_Hdd_Flen(file);
  const dword length = fileLength <= LISTING_MAX_BYTES ? fileLength : LISTING_MAX_BYTES;
  char* text = (char*)RCV_MemAlloc(length + 1);
  if (text && length > 0 && RCV_Hdd_Fread(text, length, 1, file) != 1) {
    RCV_MemFree(text);
    text = 0;
  }
  if (text) text[length] = 0;
  RCV_Hdd_Fclose(file);
  if (!text)
    WriteLog("Archive listing could not be read");
  else if (fileLength > length)
    CutToWholeLines(text, length);
  return text;
}

/* Appends the extraction of one record to the batch, running the batch when it is full. */
static void QueueExtraction(char* command, int number) {
  size_t used = strlen(command);
  if (used + EXTRACT_STEP_SIZE >= COMMAND_SIZE) {
    system(command);
    used = (size_t)snprintf(command, COMMAND_SIZE, "%s", kShellProgramFolder);
  }
  snprintf(command + used, COMMAND_SIZE - used, "tar xzf channels.tar.gz -O Import/%d.dat > Import/%d.dat; ", number,
           number);
}

/* Records up to Last that are already in Import are not extracted again: this start never reads
   them, and each extraction reads the whole archive, so extracting all of them at every start would
   cost time that grows with the square of the archive's length. They still count in Import. */
static int HandledAndPresent(int number) {
  char fileName[24];
  snprintf(fileName, sizeof fileName, "%d.dat", number);
  return number <= last && RCV_Hdd_Exist(fileName);
}

static void ExtractAccepted(char* listing) {
  static unsigned char seen[ARCHIVE_MAX_RECORD + 1];
  memset(seen, 0, sizeof seen);
  const int importFolderOpen = HDD_ChangeDir(kImportFolder);
  char command[COMMAND_SIZE];
  snprintf(command, sizeof command, "%s", kShellProgramFolder);
  const size_t emptyLength = strlen(command);
  int pastLimit = 0;
  for (char* line = listing; *line;) {
    char* end = strchr(line, '\n');
    unsigned length = end ? (unsigned)(end - line) : (unsigned)strlen(line);
    int number = ListedRecordNumber(line, length);
    if (number > 0 && !seen[number]) {
      seen[number] = 1;
      if (!(importFolderOpen && HandledAndPresent(number))) QueueExtraction(command, number);
    } else if (number < 0) {
      ++pastLimit;
    } else if (number == 0 && length > 0 && line[0] != 'd') {
      WriteLogF("Archive entry refused: %.*s", (int)(length > 120 ? 120 : length), line);
    }
    line = end ? end + 1 : line + length;
  }
  if (strlen(command) > emptyLength) system(command);
  /* One line for all of them: a long archive would otherwise flood the log. */
  if (pastLimit > 0)
    WriteLogF("Archive holds %d records past %d; they are not read", pastLimit, (int)ARCHIVE_MAX_RECORD);
}

/* The shell results are not looked at: a failed step shows as a missing listing or record file. */
void ImportArchive(void) {
  char command[COMMAND_SIZE];
  snprintf(command, sizeof command, "%star tzvf channels.tar.gz > %s", kShellProgramFolder, kListingName);
  system(command);
  char* listing = ReadListing();
  if (listing) {
    ExtractAccepted(listing);
    RCV_MemFree(listing);
  }
  snprintf(command, sizeof command, "%srm -f channels.tar.gz %s", kShellProgramFolder, kListingName);
  system(command);
}
