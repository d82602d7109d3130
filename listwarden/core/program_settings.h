#ifndef LISTWARDEN_CORE_PROGRAM_SETTINGS_H
#define LISTWARDEN_CORE_PROGRAM_SETTINGS_H

/* The four settings of Listwarden.ini and the two build constants they are compared with. */

#include <stdint.h>

#include "build_settings.h"

extern int32_t mode;  /* Mode, 0..1, carried along */
extern int32_t last;  /* Last, 0..9999: number of the last update record handled */
extern int32_t dbver; /* DBVer, 0..1000 */
extern int32_t magic; /* Magic, 0..999999999: learn mode when equal to learnModeCode */

static const int32_t builtinDbver = 94;
/* The learn mode's access code; never written, logged or shown by the program. */
static const int32_t learnModeCode = LISTWARDEN_LEARN_MODE_CODE;

/* 1 when the settings file was found and read, 0 when it was created. */
int LoadINI(void);
void SaveINI(void);
/* The four settings at 0 and nothing known of the file, as a newly loaded plug-in starts. */
void ProgramSettingsForget(void);

#endif
