#ifndef LISTWARDEN_UPDATE_WALK_H
#define LISTWARDEN_UPDATE_WALK_H

/* The user's walk through the update records: state, cursor and answers. */

#include "platform/rcv_api.h"

/* The walk's state in action. */
enum WalkAction {
  WALK_IDLE = 0,           /* no record under way */
  WALK_ASK_FREQUENCY = 1,  /* a frequency change is asked */
  WALK_ASK_INSERT = 2,     /* a new service's place is asked, to insert it */
  WALK_DONE = 3,           /* the record is decided: the next step completes it */
  WALK_ASK_REPLACE = 4     /* a new service's place is asked, to replace the service there */
};
extern int32_t action;
extern int32_t channel;
/* Linked under its own symbol name, so that it can never stand in for the C library's shutdown()
   in a program that links the plug-in's code. */
extern dword shutdown __asm__("listwarden_shutdown_flag");

/* The update step of every idle event: read the next record and decide it, or complete one. */
void UpdateStep(void);

/* Key effects; the key step routes the keys here. */
void WalkCursorKey(dword key);  /* KEY_UP, KEY_DOWN, KEY_TEN_UP, KEY_TEN_DOWN with the wrap rules; redraws */
int WalkModeKey(void);          /* KEY_MODE: 1 when consumed (an insert or replace asked) */
void WalkApplyKey(void);        /* KEY_OK on an open info window */
void WalkSkipKey(void);         /* KEY_SKIP */
void WalkCancelKey(void);       /* KEY_EXIT */

#endif
