#ifndef LISTWARDEN_CORE_TIMERS_H
#define LISTWARDEN_CORE_TIMERS_H

/* The idle step's deadlines: absolute ticks, 0 meaning not armed. */

#include "platform/rcv_api.h"

extern dword exitTick;         /* exit request: tick of the request + 1000; fires while the tick is below it */
extern dword debugtick;        /* message bar hides at or past it */
extern dword learntick;        /* learn mode opens past it */
extern dword channelchecktick; /* download check runs past it, while no dialog is open */
extern dword hidetick;         /* learn result window closes past it */

/* Asks the plug-in to end: the next idle event within 1000 ticks calls RCV_Exit. */
void RequestExit(void);

#endif
