#ifndef LISTWARDEN_DISPLAY_INFO_WINDOW_H
#define LISTWARDEN_DISPLAY_INFO_WINDOW_H

/* The 540 x 360 info window at (90, 70) and its screens 1-7 and 10-12. */

#include "platform/rcv_api.h"

enum { INFO_LINE_SIZE = 60 };

/* The screens of the info window. The learn mode keeps its page, and then the upload's result, in
   addmode as one of these numbers. */
enum InfoScreen {
  INFO_LEARN_OLD_SERVICE = 1, /* pick the old service */
  INFO_LEARN_NEW_SERVICE = 2, /* pick the new service */
  INFO_LEARN_CONFIRM = 3,     /* both picked: OK uploads */
  INFO_UPLOAD_STARTED = 4,
  INFO_UPLOAD_FAILED = 5,
  INFO_UPLOAD_NEW = 6,
  INFO_UPLOAD_KNOWN = 7,
  INFO_FREQUENCY_CHANGE = 10,
  INFO_SERVICE_INSERT = 11,
  INFO_SERVICE_REPLACE = 12
};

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
