#ifndef LISTWARDEN_CORE_IDLE_STEP_H
#define LISTWARDEN_CORE_IDLE_STEP_H

/* The work of one idle event, in its fixed order. */
void IdleStep(void);

#endif
