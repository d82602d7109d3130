#ifndef LISTWARDEN_CORE_STARTUP_CHECKS_H
#define LISTWARDEN_CORE_STARTUP_CHECKS_H

#include "platform/rcv_api.h"

/* The second half of the start-up (firmware file, playback and recordings, tuner lists, settings,
   database version, key hook, service count). Gives 1 on every path. */
dword StartupChecks(void);

#endif
