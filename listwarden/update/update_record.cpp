/*
 * Moves one fixed-size record between a file and a set of global buffers, using one table of parts
 * for both directions so that reading and writing share a layout. A file that exists but fails a
 * check leaves the record buffers cleared, while a missing file leaves them as they were. Writing
 * takes whatever the buffers hold at that moment, so they must be filled beforehand.
 */
#include "update/update_record.h"

#include <stdio.h>
#include <string.h>

#include "core/log.h"
#include "platform/folders.h"
#include "platform/little_endian.h"
#include "platform/program_folders.h"

dword chsvcType;
SatelliteRecord satTable;
ServiceRecord oldserviceInfo;
TransponderRecord oldtransponderTable;
ServiceRecord newserviceInfo;
TransponderRecord newtransponderTable;
// This one is no part of the record: kRecordParts leaves it out, so reading, clearing and
// exporting do not touch it.
ServiceRecord tmpserviceInfo;

static const char kExportFolder[] = "Export";
static const char kExportFile[] = "export.dat";

/* The five record buffers in file order, after the 4-byte type word. */
struct RecordPart {
  void* buffer;
  dword size;
};

// The order here is the file layout. Swapping two entries would still pass the size assertion
// below but would misread existing record files.
static const RecordPart kRecordParts[] = {
    {&satTable, sizeof satTable},
    {&oldserviceInfo, sizeof oldserviceInfo},
    {&oldtransponderTable, sizeof oldtransponderTable},
    {&newserviceInfo, sizeof newserviceInfo},
    {&newtransponderTable, sizeof newtransponderTable},
};

// The structs are copied to and from the file as raw memory, so a new field or changed padding
// would shift everything after it; such a change in total size stops the build here.
static_assert(4 + sizeof(SatelliteRecord) + 2 * sizeof(ServiceRecord) + 2 * sizeof(TransponderRecord) ==
                  UPDATE_RECORD_SIZE,
              "an update record is the type word and the five records");

static void ClearRecordBuffers(void) {
  chsvcType = 0;
  for (const RecordPart& part : kRecordParts) memset(part.buffer, 0, part.size);
}

/* Text fields that came from outside end within their fields whatever their bytes were. */
static void TerminateTextFields(void) {
  satTable.name[sizeof satTable.name - 1] = 0;
  oldserviceInfo.name[sizeof oldserviceInfo.name - 1] = 0;
  oldserviceInfo.provider[sizeof oldserviceInfo.provider - 1] = 0;
  newserviceInfo.name[sizeof newserviceInfo.name - 1] = 0;
  newserviceInfo.provider[sizeof newserviceInfo.provider - 1] = 0;
}

/* Reads the whole record from an open file; 0 when the file is short or a read fails. */
static int ReadRecordParts(RcvFile* file) {
  byte type[4];
  // The length is checked before a buffer is touched. A longer file is accepted and its extra
  // bytes are not read.
  if (RCV_Hdd_Flen(file) < UPDATE_RECORD_SIZE) return 0;
  if (RCV_Hdd_Fread(type, sizeof type, 1, file) != 1) return 0;
  chsvcType = LeRead(type, sizeof type);
  for (const RecordPart& part : kRecordParts)
    if (RCV_Hdd_Fread(part.buffer, part.size, 1, file) != 1) return 0;
  return 1;
}

// A read that fails midway has already replaced some buffers, so all are cleared lest parts of two
// records be used together.
static int DamagedRecord(const char* fileName, const char* reason) {
  ClearRecordBuffers();
  WriteLogF("Update record %s is damaged (%s) and is skipped", fileName, reason);
  return -1;
}

// Gives 1 with the record in the buffers, 0 when the folder or file is missing, and -1 when the
// file is damaged, so a caller can tell a gap from a bad record.
int ReadChannelList(int32_t n) {
  char fileName[24];
  snprintf(fileName, sizeof fileName, "%d.dat", (int)n);
  if (!HDD_ChangeDir(IMPORT_FOLDER)) return 0;
  if (!RCV_Hdd_Exist(fileName)) return 0;
  RcvFile* file = RCV_Hdd_Fopen(fileName);
  if (!file) return DamagedRecord(fileName, "cannot be opened");
  int complete = ReadRecordParts(file);
  RCV_Hdd_Fclose(file);
  if (!complete) return DamagedRecord(fileName, "too short or unreadable");
  if (chsvcType != SVC_TV && chsvcType != SVC_RADIO) return DamagedRecord(fileName, "unknown service type");
  TerminateTextFields();
  return 1;
}

/* An older export.dat longer than one record would keep stale bytes after it, which the upload
   sends; the disk API cannot shorten a file, so it is deleted and created again. */
static void DropOverlongExport(void) {
  if (!RCV_Hdd_Exist(kExportFile)) return;
  RcvFile* file = RCV_Hdd_Fopen(kExportFile);
  if (!file) return;
  dword length = RCV_Hdd_Flen(file);
  RCV_Hdd_Fclose(file);
  if (length > UPDATE_RECORD_SIZE) RCV_Hdd_Delete(kExportFile);
}

static int EnterExportFolder(void) {
  if (!HDD_ChangeDir(PROGRAM_FOLDER)) return 0;
  // The result of the creation is not tested here, since a folder that could not be made fails the
  // change of folder that follows.
  if (!RCV_Hdd_Exist(kExportFolder)) RCV_Hdd_Create(kExportFolder, RCV_ATTR_FOLDER);
  return HDD_ChangeDir(kExportFolder);
}

static int WriteRecordParts(RcvFile* file, dword serviceTypeWord) {
  byte type[4];
  LeWrite(type, sizeof type, serviceTypeWord);
  if (RCV_Hdd_Fwrite(type, sizeof type, 1, file) != 1) return 0;
  for (const RecordPart& part : kRecordParts)
    if (RCV_Hdd_Fwrite(part.buffer, part.size, 1, file) != 1) return 0;
  return 1;
}

int WriteExportRecord(dword serviceTypeWord) {
  if (!EnterExportFolder()) {
    WriteLog("Export folder not available, export record not written");
    return 0;
  }
  DropOverlongExport();
  // The file may be absent because DropOverlongExport has just deleted it, so this test has to
  // come after that call.
  if (!RCV_Hdd_Exist(kExportFile)) RCV_Hdd_Create(kExportFile, RCV_ATTR_FILE);
  RcvFile* file = RCV_Hdd_Fopen(kExportFile);
  if (!file) {
    WriteLog("export.dat cannot be opened, export record not written");
    return 0;
  }
  int written = WriteRecordParts(file, serviceTypeWord);
  RCV_Hdd_Fclose(file);
  if (!written) WriteLog("export.dat could not be written completely");
  return written;
}
