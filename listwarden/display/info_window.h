#ifndef LISTWARDEN_DISPLAY_INFO_WINDOW_H
#define LISTWARDEN_DISPLAY_INFO_WINDOW_H

/* The 540 x 360 info window at (90, 70) and its screens 1-7 and 10-12. */

#include "platform/rcv_api.h"

enum { INFO_LINE_SIZE = 60 };

extern word showregion;
extern int infoisActive;
extern char sourcechannel[INFO_LINE_SIZE], targetchannel[INFO_LINE_SIZE];
extern char prevchannel[INFO_LINE_SIZE], nextchannel[INFO_LINE_SIZE];
extern char sourcesat[INFO_LINE_SIZE], sourcefreq[INFO_LINE_SIZE], sourcesr[INFO_LINE_SIZE];
extern char sourcemod[INFO_LINE_SIZE], sourcecas[INFO_LINE_SIZE], sourceprovider[INFO_LINE_SIZE];
extern char targetsat[INFO_LINE_SIZE], targetfreq[INFO_LINE_SIZE], targetsr[INFO_LINE_SIZE];
extern char targetmod[INFO_LINE_SIZE], targetcas[INFO_LINE_SIZE], targetprovider[INFO_LINE_SIZE];
extern int sourcecrypt, targetcrypt;

void ShowInfo(int screen, int index);
void HideInfo(void);

#endif
