#ifndef LISTWARDEN_PLATFORM_KEY_HOOK_H
#define LISTWARDEN_PLATFORM_KEY_HOOK_H

/* Key translation for remote-control type 2, hooked in front of the event handler. */

#include "platform/rcv_api.h"

extern int32_t RemoteType;
extern RcvEventHandler Original_RCV_EventHandler;

int KeyTranslate(int enable, RcvEventHandler handler);
dword KeyTranslateHook(dword event, dword param1, dword param2);

#endif
