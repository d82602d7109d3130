/*
 * Holds the shared deadlines, unarmed at load, and arms the exit request.
 */
#include "core/timers.h"

dword exitTick;
dword debugtick;
dword learntick;
dword channelchecktick;
dword hidetick;

enum { EXIT_REQUEST_WINDOW = 1000 };

void RequestExit(void) { exitTick = RCV_GetTick() + EXIT_REQUEST_WINDOW; }
