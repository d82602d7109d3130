#ifndef LISTWARDEN_UPDATE_LEARN_MODE_H
#define LISTWARDEN_UPDATE_LEARN_MODE_H

/* The learn mode: three pages to pick an old and a new service, then export and upload. */

#include "platform/rcv_api.h"

/* 0 not shown; 1..3 pages; 4 upload pending; 5 failed, 6 accepted, 7 already known. */
extern int32_t addmode;

/* The learn-mode step, last in every idle event. */
void LearnModeStep(void);
/* 65600 in subState 32 with the access code set: opens the mode 20 ticks later. */
void LearnOpenKey(void);
/* KEY_OK on page 1 or 2. */
void LearnNextPageKey(void);
/* KEY_OK on page 3: the upload screen, a pause, the upload in the next idle step. */
void LearnUploadKey(void);
/* 1 while a learn page or result is up or a learn timer is armed: the update walk then reads no record. */
int LearnModeBusy(void);

#endif
