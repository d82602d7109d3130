#ifndef LISTWARDEN_CORE_MESSAGE_BAR_H
#define LISTWARDEN_CORE_MESSAGE_BAR_H

/* The one-line message bar that reports a missing tool at start. */

#include "platform/rcv_api.h"

extern dword exitrcv;    /* 1 = end the plug-in when the bar is hidden */
extern dword inforeg;    /* 1 = the bar's region exists */
extern word inforegion;

void ShowLog(const char* text);
void HideLog(void);

#endif
