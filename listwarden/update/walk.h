#ifndef LISTWARDEN_UPDATE_WALK_H
#define LISTWARDEN_UPDATE_WALK_H

/* The user's walk through the update records: state, cursor and answers. */

#include "platform/rcv_api.h"

/* action: 0 none under way, 1 frequency change asked, 2 insert asked, 4 replace asked, 3 done. */
extern int32_t action;
extern int32_t channel;
/* Linked under its own symbol name, so that it can never stand in for the C library's shutdown()
   in a program that links the plug-in's code. */
extern dword shutdown __asm__("listwarden_shutdown_flag");

/* The update step of every idle event: read the next record and decide it, or complete one. */
void UpdateStep(void);

/* Key effects; the key step routes the keys here. */
void WalkCursorKey(dword key);  /* 65554, 65565, 65551, 65557 with the wrap rules; redraws */
int WalkModeKey(void);          /* 65599: 1 when consumed (action 2 or 4) */
void WalkApplyKey(void);        /* 65566 on an open info window */
void WalkSkipKey(void);         /* 65603 */
void WalkCancelKey(void);       /* 65559 */

#endif
