/* FirmwareQMX.dat: read once, checked, and kept in memory for the rest of the run. */

#include "platform/firmware_info.h"

#include "platform/folders.h"
#include "platform/little_endian.h"
#include "platform/system_services.h"
#include "settings/ini_store.h"

// Null means no image is loaded. LoadFirmwareDat hands out pointers into this block, so they hold
// only while the image is kept.
static byte* firmwareImage = NULL;
static dword firmwareImageLength = 0;

enum { FWDAT_DATE_OFFSET = 4, FWDAT_ZERO_OFFSET = 8, FWDAT_COUNT_OFFSET = 12 };

void FirmwareInfoForget(void) {
  firmwareImage = NULL;
  firmwareImageLength = 0;
}

static int IsValidImage(const byte* image, dword length) {
  return length >= FWDAT_HEADER_SIZE && LeRead(image, 4) == FWDAT_MAGIC &&
         LeRead(image + FWDAT_ZERO_OFFSET, 4) == 0;
}

/* Reads the open file whole into a new image; 1 when all of it was read. */
static int ReadImage(RcvFile* file) {
  const dword length = RCV_Hdd_Flen(file);
  // Refusing a file shorter than the header also keeps the header subtraction in
  // FirmwareDatRecordCount from wrapping below zero.
  if (length < FWDAT_HEADER_SIZE) return 0;
  byte* image = (byte*)RCV_MemAlloc_Chk("LoadFirmwareDat", length);
  if (image == NULL) return 0;
  // Stored before the read, so that ForgetImage can free the block when the read falls short.
  firmwareImage = image;
  firmwareImageLength = length;
  return RCV_Hdd_Fread(image, length, 1, file) == 1;
}

static void ForgetImage(void) {
  if (firmwareImage != NULL) RCV_MemFree(firmwareImage);
  firmwareImage = NULL;
  firmwareImageLength = 0;
}

/* Finds the file (current folder, /ProgramFiles/Settings, /ProgramFiles) and reads it. */
static int ReadFirmwareFile(void) {
  if (!HDD_RCV_PushDir()) return 0;
  int readOk = 0;
  if (INILocateFile("FirmwareQMX.dat", NULL) != INI_FAILED) {
    RcvFile* file = RCV_Hdd_Fopen("FirmwareQMX.dat");
    if (file != NULL) {
      readOk = ReadImage(file);
      RCV_Hdd_Fclose(file);
    }
  }
  // Runs whether or not the file was read, so the push above is matched on both outcomes.
  HDD_RCV_PopDir();
  if (readOk && IsValidImage(firmwareImage, firmwareImageLength)) return 1;
  ForgetImage();
  return 0;
}

int LoadFirmwareDat(const byte** header, const byte** records) {
  // A failed load leaves the pointer null, so the next call tries the disk again.
  if (firmwareImage == NULL && !ReadFirmwareFile()) return 0;
  if (header != NULL) *header = firmwareImage;
  if (records != NULL) *records = firmwareImage + FWDAT_HEADER_SIZE;
  return 1;
}

dword FirmwareDatRecordCount(void) {
  if (!LoadFirmwareDat(NULL, NULL)) return 0;
  // Read as signed: a count with its top bit set is negative and yields 0 records.
  const int32_t declared = (int32_t)LeRead(firmwareImage + FWDAT_COUNT_OFFSET, 4);
  if (declared <= 0) return 0;
  // Whole records only: a 1000-byte image holds (1000 - 20) / 348 = 2, so a declared count of 5 is
  // cut to 2.
  const dword present = (firmwareImageLength - FWDAT_HEADER_SIZE) / FWDAT_RECORD_SIZE;
  return (dword)declared < present ? (dword)declared : present;
}

word FirmwareDatMJD(void) {
  const byte* header;
  if (!LoadFirmwareDat(&header, NULL)) return 0;
  // Year in the upper 16 bits, then month, then day: 0x07E80315 is 21 March 2024.
  const dword date = LeRead(header + FWDAT_DATE_OFFSET, 4);
  return RCV_MakeMjd((word)(date >> 16), (byte)(date >> 8), (byte)date);
}
