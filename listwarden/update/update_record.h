#ifndef LISTWARDEN_UPDATE_UPDATE_RECORD_H
#define LISTWARDEN_UPDATE_UPDATE_RECORD_H

/* The 400-byte update record and the six buffers it is read into and written from. */

#include "channeltables/records.h"
#include "platform/rcv_api.h"

enum {
  UPDATE_RECORD_SIZE = 400,
  UR_TYPE_OFFSET = 0,
  UR_SATELLITE_OFFSET = 4,
  UR_OLD_SERVICE_OFFSET = 88,
  UR_OLD_TRANSPONDER_OFFSET = 200,
  UR_NEW_SERVICE_OFFSET = 244,
  UR_NEW_TRANSPONDER_OFFSET = 356
};

/* Record files are numbered 1, 2, 3 ...; the highest number the plug-in reads, and so the highest
   value Last can hold. Records past it are neither unpacked nor counted. */
enum { UPDATE_RECORD_MAX_NUMBER = 9999 };

extern dword chsvcType;
extern SatelliteRecord satTable;
extern ServiceRecord oldserviceInfo;
extern TransponderRecord oldtransponderTable;
extern ServiceRecord newserviceInfo;
extern TransponderRecord newtransponderTable;
extern ServiceRecord tmpserviceInfo;

/* 1 when Import/<n>.dat was read whole into the six buffers; 0 when it does not exist; -1 when it
   exists but is damaged (cannot be opened or read, shorter than a record, service type neither 0
   nor 1): the buffers are then cleared, and the walk counts the record as done without a question.
   Text fields of a record read are always terminated within their fields. */
int ReadChannelList(int32_t n);
/* Writes Export/export.dat from the buffers with serviceTypeWord as its type; 1 when written. */
int WriteExportRecord(dword serviceTypeWord);

#endif
