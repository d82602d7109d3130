#ifndef LISTWARDEN_DISPLAY_DIALOG_WINDOW_H
#define LISTWARDEN_DISPLAY_DIALOG_WINDOW_H

/* The 360 x 155 dialog at (180, 212) with a title, two lines and an OK button. */

#include "platform/rcv_api.h"

enum { DIALOG_NO_FIRMWARE = 0, DIALOG_OLD_FIRMWARE = 1, DIALOG_TUNER_LISTS = 2, DIALOG_RESTART = 3 };

extern word dialogregion;
extern int dialogisActive; /* -1 = no dialog open */

void DisplayDialogWindow(int kind);
void HideDialogWindow(void);

#endif
