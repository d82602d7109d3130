#ifndef LISTWARDEN_UPDATE_TUNER_CHECK_H
#define LISTWARDEN_UPDATE_TUNER_CHECK_H

/* Checks that both tuners carry every service, filling the known-satellite list on the way. */

#include "platform/rcv_api.h"

int VerifyChannelList(void);
int AddtoSatList(const char* name, word position);
void ModifyChannellist(void);

#endif
