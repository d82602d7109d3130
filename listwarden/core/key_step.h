#ifndef LISTWARDEN_CORE_KEY_STEP_H
#define LISTWARDEN_CORE_KEY_STEP_H

#include "platform/key_codes.h"
#include "platform/rcv_api.h"

/* The key step: 0 when the key was consumed, else the key code. */
dword KeyStep(dword key);

#endif
