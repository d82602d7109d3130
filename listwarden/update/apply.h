#ifndef LISTWARDEN_UPDATE_APPLY_H
#define LISTWARDEN_UPDATE_APPLY_H

/* Deciding an update record and storing a confirmed change; the known-satellite list. */

#include "platform/rcv_api.h"

enum { KNOWN_SATELLITES = 100, KNOWN_SATELLITE_NAME_SIZE = 132 };

struct KnownSatellite {
  char name[KNOWN_SATELLITE_NAME_SIZE];
  uint16_t position;
};
static_assert(sizeof(KnownSatellite) == 134, "a known-satellite entry is 134 bytes");

extern KnownSatellite satellite[KNOWN_SATELLITES];
extern int32_t totalsats;

int FindSat(const char* name, word position);
int FindOldChannel(void);
int FindNewChannel(void);
/* Decides the record in the buffers: sets action (and channel) and shows the question. */
void DecideRecord(void);
int UpdateChannelList(void);
int AddtoChannelList(int position);
int ReplaceinChannelList(int index);

#endif
