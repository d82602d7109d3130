#include "update/archive_import.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/log.h"
#include "core/program_settings.h"
#include "platform/folders.h"
#include "platform/program_folders.h"
#include "platform/rcv_api.h"
#include "update/archive_lines.h"

static const char kShellProgramFolder[] = "cd " SHELL_PROGRAM_FOLDER "; ";
static const char kArchiveName[] = "channels.tar.gz";
static const char kVerboseName[] = "channels.lst";
static const char kNamesName[] = "channels.nam";
static const char kErrorsName[] = "channels.err";
static const char kStreamName[] = "channels.out";

enum {
  SHELL_BLOCK = 512, /* the unit of ulimit -f */
  MAX_BATCHES = 255,
  REFUSAL_LINES = 10, /* refused entries named one by one in the log; the rest are only counted */
  SHOWN_TEXT = 120,
  COPIES_MAX = 0xFFFF
};

/* What the import knows of one record number. */
enum {
  SLOT_NONE = 0,   /* no entry names it, or only fine ones so far */
  SLOT_FOLDER,     /* an entry uses its name as a folder */
  SLOT_UNREADABLE, /* an entry line of its name could not be read */
  SLOT_TOO_LARGE,  /* an entry of its name is larger than a record */
  SLOT_COPIES,     /* too many entries of its name to count */
  SLOT_NOT_FILE,   /* its last entry is a link, folder or device */
  SLOT_BOUND,      /* its entries do not fit in the bytes one import may extract */
  SLOT_KEPT,       /* handled at an earlier start and still in Import */
  SLOT_ACCEPTED
};

typedef struct {
  uint32_t bytes;  /* stream bytes of all its entries */
  uint32_t offset; /* where its last entry starts in its batch's stream */
  uint16_t entries;
  uint16_t lastSize;
  uint8_t forms; /* ARCHIVE_FORM_... bits of the spellings that occur */
  uint8_t lastType;
  uint8_t state;
  uint8_t batch; /* 1.. for an accepted record */
} RecordSlot;

/* Entries refused, by reason, for the outcome line. */
typedef struct {
  int notRecord, pastLimit, lineBreak, linkOrFolder, tooLarge, unreadable, folderUse, bound, cutShort, failed;
  int shown;
} RefusalCounts;

typedef struct {
  RecordSlot slots[ARCHIVE_MAX_RECORD + 1];
  uint32_t batchBytes[MAX_BATCHES + 1];
  uint32_t batchOffset[MAX_BATCHES + 1];
  int batches;
  ArchiveListingPairs pairs;
  RefusalCounts refused;
  int imported, kept;
  char command[ARCHIVE_COMMAND_SIZE];
} ImportWork;

/* Copies at most SHOWN_TEXT bytes of text for the log, with control characters as '?'. */
static void ShowText(char* shown, const char* text, unsigned length) {
  if (length > SHOWN_TEXT) length = SHOWN_TEXT;
  for (unsigned i = 0; i < length; ++i) {
    const unsigned char c = (unsigned char)text[i];
    shown[i] = c < 0x20 || c == 0x7F ? '?' : (char)c;
  }
  shown[length] = 0;
}

static void LogRefusal(RefusalCounts* refused, const char* text, unsigned length, const char* why) {
  if (refused->shown >= REFUSAL_LINES) return;
  ++refused->shown;
  char shown[SHOWN_TEXT + 1];
  ShowText(shown, text, length);
  WriteLogF("Archive entry refused (%s): %s", why, shown);
}

/* The first line tar wrote to its error file, for the log ("" when there is none). */
static void ReadFirstError(char* shown) {
  shown[0] = 0;
  RcvFile* file = RCV_Hdd_Fopen(kErrorsName);
  if (!file) return;
  char text[SHOWN_TEXT];
  dword length = RCV_Hdd_Fread(text, 1, sizeof text, file);
  RCV_Hdd_Fclose(file);
  if (length > sizeof text) length = 0;
  unsigned end = 0;
  while (end < length && text[end] != '\n' && text[end] != '\r') ++end;
  ShowText(shown, text, end);
}

static int RunListing(void) {
  char command[512];
  snprintf(command, sizeof command,
           "%s(ulimit -c 0; ulimit -f %d || exit 99; tar tzf %s > %s; status=$?; tar tzvf %s > %s 2> /dev/null; "
           "exit $status) 2> %s",
           kShellProgramFolder, (int)(ARCHIVE_LISTING_MAX_BYTES / SHELL_BLOCK), kArchiveName, kNamesName, kArchiveName,
           kVerboseName, kErrorsName);
  return system(command);
}

/* A pair that names a record file exactly, on one line, whose entry line reads: 1 and entry. */
static int ExactRecordEntry(const ArchiveListingPairs* pairs, ArchiveName* name, ArchiveEntry* entry, int* readable) {
  const ArchiveLine* verbose = &pairs->verbose[pairs->current];
  const ArchiveLine* names = &pairs->names[pairs->current];
  *readable = 0;
  if (pairs->continues || names->cut) return 0;
  *name = ArchiveNameOf(names->text, names->length);
  if (name->kind != ARCHIVE_NAME_RECORD || !pairs->nameEnds) return 0;
  *readable = !verbose->cut && ArchiveListingEntry(verbose->text, verbose->length, names->text, names->length, entry);
  return 1;
}

static void RefuseSlot(RecordSlot* slot, int state) {
  if (slot->state == SLOT_NONE) slot->state = (uint8_t)state;
}

/* Folders that any archive of records may hold: Import itself and the folder of "./". */
static int PlainFolderName(const ArchiveLine* names) {
  static const char* const kFolders[] = {"./", "Import/", "./Import/", "Import", "./Import", "."};
  for (unsigned i = 0; i < sizeof kFolders / sizeof kFolders[0]; ++i)
    if (names->length == strlen(kFolders[i]) && memcmp(names->text, kFolders[i], names->length) == 0) return 1;
  return 0;
}

/* An entry that is no record file: counted, and named in the log unless it is a plain folder. */
static void NoteOtherEntry(ImportWork* work, const ArchiveName* name) {
  const ArchiveListingPairs* pairs = &work->pairs;
  const ArchiveLine* verbose = &pairs->verbose[pairs->current];
  const ArchiveLine* names = &pairs->names[pairs->current];
  if (name->kind == ARCHIVE_NAME_PAST) {
    ++work->refused.pastLimit;
    return;
  }
  if (!pairs->nameEnds) {
    ++work->refused.lineBreak;
    LogRefusal(&work->refused, names->text, names->length, "line break in its name");
    return;
  }
  ArchiveEntry entry;
  if (!verbose->cut && ArchiveListingEntry(verbose->text, verbose->length, names->text, names->length, &entry) &&
      entry.type == ARCHIVE_ENTRY_FOLDER && PlainFolderName(names))
    return;
  ++work->refused.notRecord;
  LogRefusal(&work->refused, verbose->text, verbose->length, "no record file");
}

/* First pass over the listings: what entries each record number has. */
static void CollectEntries(ImportWork* work) {
  while (ArchivePairsNext(&work->pairs)) {
    if (work->pairs.continues) continue;
    ArchiveName name;
    ArchiveEntry entry;
    int readable;
    if (!ExactRecordEntry(&work->pairs, &name, &entry, &readable)) {
      const ArchiveLine* names = &work->pairs.names[work->pairs.current];
      name = ArchiveNameOf(names->text, names->length);
      /* tar's name patterns also match everything below a folder of that name. */
      if (name.kind == ARCHIVE_NAME_FOLDER) {
        ++work->refused.folderUse;
        RefuseSlot(&work->slots[name.number], SLOT_FOLDER);
        LogRefusal(&work->refused, names->text, names->length, "a record name used as a folder");
      } else {
        NoteOtherEntry(work, &name);
      }
      continue;
    }
    RecordSlot* slot = &work->slots[name.number];
    slot->forms |= (uint8_t)name.form;
    if (!readable) {
      RefuseSlot(slot, SLOT_UNREADABLE);
      continue;
    }
    if (slot->entries == COPIES_MAX) {
      RefuseSlot(slot, SLOT_COPIES);
      continue;
    }
    ++slot->entries;
    if (entry.size > ARCHIVE_ENTRY_MAX_BYTES) {
      RefuseSlot(slot, SLOT_TOO_LARGE);
      continue;
    }
    slot->bytes += (uint32_t)entry.size; /* at most COPIES_MAX * 400: no overflow */
    slot->lastSize = (uint16_t)entry.size;
    slot->lastType = (uint8_t)entry.type;
  }
}

static int PatternLength(int number, int forms) {
  char text[32];
  int length = 0;
  if (forms & ARCHIVE_FORM_PLAIN) length += snprintf(text, sizeof text, "Import/%d.dat ", number);
  if (forms & ARCHIVE_FORM_DOT) length += snprintf(text, sizeof text, "./Import/%d.dat ", number);
  return length;
}

static int HandledAndPresent(int number) {
  char fileName[24];
  snprintf(fileName, sizeof fileName, "%d.dat", number);
  return number <= last && RCV_Hdd_Exist(fileName);
}

static const char* SlotReason(int state) {
  switch (state) {
    case SLOT_FOLDER: return "a record name used as a folder";
    case SLOT_UNREADABLE: return "listing line not readable";
    case SLOT_TOO_LARGE: return "larger than a record";
    case SLOT_COPIES: return "too many copies";
    case SLOT_NOT_FILE: return "link, folder or device";
    default: return "beyond the bytes one import extracts";
  }
}

static void CountRefusedSlot(ImportWork* work, int number, int state) {
  RefusalCounts* refused = &work->refused;
  if (state == SLOT_UNREADABLE) ++refused->unreadable;
  else if (state == SLOT_TOO_LARGE) ++refused->tooLarge;
  else if (state == SLOT_NOT_FILE) ++refused->linkOrFolder;
  else if (state == SLOT_COPIES || state == SLOT_BOUND) ++refused->bound;
  if (state == SLOT_FOLDER) return; /* counted and named with its entry */
  char name[32];
  const int length = snprintf(name, sizeof name, "Import/%d.dat", number);
  LogRefusal(refused, name, (unsigned)length, SlotReason(state));
}

/* Decides every record number and puts the accepted ones into batches, in ascending order. */
static void PlanBatches(ImportWork* work) {
  const int importFolderOpen = HDD_ChangeDir(IMPORT_FOLDER);
  const int commandRoom = ARCHIVE_COMMAND_SIZE - 256; /* the rest of the command around the names */
  int commandUsed = commandRoom, total = 0;
  work->batches = 0;
  for (int number = 1; number <= ARCHIVE_MAX_RECORD; ++number) {
    RecordSlot* slot = &work->slots[number];
    if (slot->forms == 0 && slot->state == SLOT_NONE) continue;
    if (slot->state == SLOT_NONE && slot->lastType != ARCHIVE_ENTRY_FILE) slot->state = SLOT_NOT_FILE;
    if (slot->state == SLOT_NONE && importFolderOpen && HandledAndPresent(number)) {
      slot->state = SLOT_KEPT;
      ++work->kept;
      continue;
    }
    if (slot->state == SLOT_NONE &&
        (slot->bytes > ARCHIVE_BATCH_MAX_BYTES || total + slot->bytes > ARCHIVE_IMPORT_MAX_BYTES))
      slot->state = SLOT_BOUND;
    const int patternLength = PatternLength(number, slot->forms);
    if (slot->state == SLOT_NONE &&
        (work->batches == 0 || commandUsed + patternLength > commandRoom ||
         work->batchBytes[work->batches] + slot->bytes > ARCHIVE_BATCH_MAX_BYTES)) {
      if (work->batches == MAX_BATCHES) {
        slot->state = SLOT_BOUND;
      } else {
        ++work->batches;
        work->batchBytes[work->batches] = 0;
        commandUsed = 0;
      }
    }
    if (slot->state != SLOT_NONE) {
      CountRefusedSlot(work, number, slot->state);
      continue;
    }
    slot->state = SLOT_ACCEPTED;
    slot->batch = (uint8_t)work->batches;
    work->batchBytes[work->batches] += slot->bytes;
    commandUsed += patternLength;
    total += (int)slot->bytes;
  }
}

/* Second pass: where each accepted record's last entry lies in its batch's stream. The stream holds
   the data of every entry that tar matches, in the archive's order. */
static void LocateRecords(ImportWork* work) {
  for (int batch = 1; batch <= work->batches; ++batch) work->batchOffset[batch] = 0;
  while (ArchivePairsNext(&work->pairs)) {
    ArchiveName name;
    ArchiveEntry entry;
    int readable;
    if (!ExactRecordEntry(&work->pairs, &name, &entry, &readable) || !readable) continue;
    RecordSlot* slot = &work->slots[name.number];
    if (slot->state != SLOT_ACCEPTED || slot->entries == 0) continue;
    if (--slot->entries == 0) slot->offset = work->batchOffset[slot->batch];
    work->batchOffset[slot->batch] += (uint32_t)entry.size;
  }
}

static int RunBatch(ImportWork* work, int batch, uint32_t bytes) {
  char* command = work->command;
  int used = snprintf(command, ARCHIVE_COMMAND_SIZE, "%s(ulimit -c 0; ulimit -f %u || exit 99; tar xzf %s -O",
                      kShellProgramFolder, (unsigned)(bytes / SHELL_BLOCK + 1), kArchiveName);
  for (int number = 1; number <= ARCHIVE_MAX_RECORD && used < ARCHIVE_COMMAND_SIZE; ++number) {
    const RecordSlot* slot = &work->slots[number];
    if (slot->state != SLOT_ACCEPTED || slot->batch != batch) continue;
    if (slot->forms & ARCHIVE_FORM_PLAIN)
      used += snprintf(command + used, ARCHIVE_COMMAND_SIZE - used, " Import/%d.dat", number);
    if ((slot->forms & ARCHIVE_FORM_DOT) && used < ARCHIVE_COMMAND_SIZE)
      used += snprintf(command + used, ARCHIVE_COMMAND_SIZE - used, " ./Import/%d.dat", number);
  }
  if (used < ARCHIVE_COMMAND_SIZE)
    used += snprintf(command + used, ARCHIVE_COMMAND_SIZE - used, " > %s) 2> %s", kStreamName, kErrorsName);
  if (used >= ARCHIVE_COMMAND_SIZE) return 0; /* cannot happen: the batch plan leaves room */
  system(command);
  return 1;
}

/* Writes one record file in the current folder (Import) from bytes; 1 when written whole. */
static int WriteRecordFile(int number, const char* bytes, unsigned size) {
  char fileName[24];
  snprintf(fileName, sizeof fileName, "%d.dat", number);
  if (RCV_Hdd_Exist(fileName)) RCV_Hdd_Delete(fileName);
  if (!RCV_Hdd_Create(fileName, RCV_ATTR_FILE)) return 0;
  RcvFile* file = RCV_Hdd_Fopen(fileName);
  if (!file) return 0;
  const int written = size == 0 || RCV_Hdd_Fwrite(bytes, size, 1, file) == 1;
  RCV_Hdd_Fclose(file);
  if (!written) RCV_Hdd_Delete(fileName); /* a part of a record would be counted as one */
  return written;
}

/* Reads the batch's stream into a new buffer (freed by the caller); 0 when it cannot. The stream
   may be shorter than planned (an archive cut short); longer means the listing did not tell the
   truth, and nothing of it is used. */
static char* ReadStream(uint32_t planned, dword* length) {
  RcvFile* file = RCV_Hdd_Fopen(kStreamName);
  if (!file) return 0;
  *length = RCV_Hdd_Flen(file);
  char* bytes = 0;
  if (*length <= planned) {
    bytes = (char*)RCV_MemAlloc(planned + 1);
    if (bytes && *length > 0 && RCV_Hdd_Fread(bytes, *length, 1, file) != 1) {
      RCV_MemFree(bytes);
      bytes = 0;
    }
  }
  RCV_Hdd_Fclose(file);
  return bytes;
}

static void ExtractBatch(ImportWork* work, int batch) {
  const uint32_t planned = work->batchOffset[batch];
  dword length = 0;
  char* stream = 0;
  if (HDD_ChangeDir(PROGRAM_FOLDER)) {
    RCV_Hdd_Delete(kStreamName);
    if (RunBatch(work, batch, planned) && HDD_ChangeDir(PROGRAM_FOLDER)) stream = ReadStream(planned, &length);
  }
  int first = 0, lastNumber = 0, missing = 0;
  const int importFolderOpen = stream && HDD_ChangeDir(IMPORT_FOLDER);
  for (int number = 1; number <= ARCHIVE_MAX_RECORD; ++number) {
    const RecordSlot* slot = &work->slots[number];
    if (slot->state != SLOT_ACCEPTED || slot->batch != batch) continue;
    if (!first) first = number;
    lastNumber = number;
    if (importFolderOpen && slot->offset + slot->lastSize <= length) {
      if (WriteRecordFile(number, stream + slot->offset, slot->lastSize))
        ++work->imported;
      else
        ++work->refused.failed;
    } else if (importFolderOpen) {
      ++work->refused.cutShort;
      ++missing;
    } else {
      ++work->refused.failed;
      ++missing;
    }
  }
  if (stream) RCV_MemFree(stream);
  if (missing > 0) {
    char error[SHOWN_TEXT + 1] = "";
    if (HDD_ChangeDir(PROGRAM_FOLDER)) ReadFirstError(error);
    WriteLogF("Archive records %d to %d: %d not extracted whole%s%s", first, lastNumber, missing, error[0] ? ": " : "",
              error);
  }
}

/* Appends ", <count> <what>" to the outcome line when count is not 0. */
static void AppendCount(char* line, unsigned size, int count, const char* what, int* any) {
  if (count == 0) return;
  const unsigned used = (unsigned)strlen(line);
  if (used < size) snprintf(line + used, size - used, "%s%d %s", *any ? ", " : "", count, what);
  *any = 1;
}

static void LogOutcome(const ImportWork* work) {
  const RefusalCounts* r = &work->refused;
  char line[LOG_BUFFER_SIZE];
  snprintf(line, sizeof line, "Archive unpacked: %d record%s", work->imported, work->imported == 1 ? "" : "s");
  if (work->kept > 0) {
    const unsigned used = (unsigned)strlen(line);
    snprintf(line + used, sizeof line - used, ", %d kept from earlier", work->kept);
  }
  const int refused = r->notRecord + r->lineBreak + r->linkOrFolder + r->tooLarge + r->unreadable + r->folderUse +
                      r->bound + r->cutShort + r->failed;
  if (refused > 0) {
    unsigned used = (unsigned)strlen(line);
    snprintf(line + used, sizeof line - used, "; %d %s refused (", refused, refused == 1 ? "entry" : "entries");
    int any = 0;
    AppendCount(line, sizeof line, r->notRecord, "no record file", &any);
    AppendCount(line, sizeof line, r->linkOrFolder, "link, folder or device", &any);
    AppendCount(line, sizeof line, r->tooLarge, "larger than a record", &any);
    AppendCount(line, sizeof line, r->lineBreak, "line break in the name", &any);
    AppendCount(line, sizeof line, r->folderUse, "record name used as a folder", &any);
    AppendCount(line, sizeof line, r->unreadable, "listing line not readable", &any);
    AppendCount(line, sizeof line, r->bound, "beyond the size bound", &any);
    AppendCount(line, sizeof line, r->cutShort, "cut short", &any);
    AppendCount(line, sizeof line, r->failed, "not written", &any);
    used = (unsigned)strlen(line);
    if (used < sizeof line) snprintf(line + used, sizeof line - used, ")");
  }
  WriteLog(line);
  /* One line for all of them: a long archive would otherwise flood the log. */
  if (r->pastLimit > 0)
    WriteLogF("Archive holds %d records past %d; they are not read", r->pastLimit, (int)ARCHIVE_MAX_RECORD);
}

/* Reads the listings; 0 when nothing can be imported (the reason is logged). */
static int ReadListings(ImportWork* work, int listingStatus) {
  char error[SHOWN_TEXT + 1] = "";
  const int folderOpen = HDD_ChangeDir(PROGRAM_FOLDER);
  const int opened = folderOpen && ArchivePairsOpen(&work->pairs, kVerboseName, kNamesName);
  if (!opened && listingStatus == 0) {
    WriteLog("Archive listing could not be read");
    return 0;
  }
  const int cut = opened && (work->pairs.verboseFile.fileLength >= ARCHIVE_LISTING_MAX_BYTES ||
                             work->pairs.namesFile.fileLength >= ARCHIVE_LISTING_MAX_BYTES);
  const int listed = opened && work->pairs.haveNext;
  if (listingStatus != 0 && !cut && folderOpen) ReadFirstError(error);
  if (listingStatus != 0 && !listed && !cut) {
    if (opened) ArchivePairsClose(&work->pairs);
    if (error[0])
      WriteLogF("Archive could not be read: %s", error);
    else
      WriteLogF("Archive could not be read (tar ended with status %d)", listingStatus);
    return 0;
  }
  if (cut)
    WriteLogF("Archive listing is longer than %d bytes; the entries after that are not read",
              (int)ARCHIVE_LISTING_MAX_BYTES);
  else if (listingStatus != 0)
    WriteLogF("Archive is damaged; the entries before the damage are read: %s", error[0] ? error : "tar failed");
  CollectEntries(work);
  ArchivePairsClose(&work->pairs);
  /* A link target with a line break adds a line to the verbose listing alone, and from there on the
     two no longer describe the same entries. A cut listing ends anywhere, so there it tells nothing. */
  if (work->pairs.outOfStep && !cut) {
    WriteLog("Archive listings are out of step (a link target holds a line break); no record is read");
    return 0;
  }
  return 1;
}

static void RemoveScratchFiles(void) {
  if (!HDD_ChangeDir(PROGRAM_FOLDER)) return;
  const char* const kFiles[] = {kArchiveName, kVerboseName, kNamesName, kErrorsName, kStreamName};
  for (unsigned i = 0; i < sizeof kFiles / sizeof kFiles[0]; ++i)
    if (RCV_Hdd_Exist(kFiles[i])) RCV_Hdd_Delete(kFiles[i]);
}

void ImportArchive(void) {
  ImportWork* work = (ImportWork*)RCV_MemAlloc(sizeof(ImportWork));
  if (!work) {
    WriteLog("Archive not unpacked: not enough memory");
    RemoveScratchFiles();
    return;
  }
  memset(work, 0, sizeof *work);
  /* Scratch files of an earlier start that stopped halfway must not be read as this one's. */
  if (HDD_ChangeDir(PROGRAM_FOLDER)) {
    const char* const kScratch[] = {kVerboseName, kNamesName, kErrorsName, kStreamName};
    for (unsigned i = 0; i < sizeof kScratch / sizeof kScratch[0]; ++i)
      if (RCV_Hdd_Exist(kScratch[i])) RCV_Hdd_Delete(kScratch[i]);
  }
  const int listingStatus = RunListing();
  if (ReadListings(work, listingStatus)) {
    PlanBatches(work);
    if (work->batches > 0 && HDD_ChangeDir(PROGRAM_FOLDER) &&
        ArchivePairsOpen(&work->pairs, kVerboseName, kNamesName)) {
      LocateRecords(work);
      ArchivePairsClose(&work->pairs);
      for (int batch = 1; batch <= work->batches; ++batch) ExtractBatch(work, batch);
    } else if (work->batches > 0) {
      for (int number = 1; number <= ARCHIVE_MAX_RECORD; ++number)
        if (work->slots[number].state == SLOT_ACCEPTED) ++work->refused.failed;
    }
    LogOutcome(work);
  }
  RCV_MemFree(work);
  RemoveScratchFiles();
}
