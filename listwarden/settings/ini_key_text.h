#ifndef LISTWARDEN_SETTINGS_INI_KEY_TEXT_H
#define LISTWARDEN_SETTINGS_INI_KEY_TEXT_H

/* The search text of a key: at most its first 78 characters, then "=". */

#include "platform/rcv_api.h"

enum { INI_KEY_MAX_CHARS = 78, INI_KEY_TEXT_SIZE = INI_KEY_MAX_CHARS + 2 };

/* Writes the key text into destination (INI_KEY_TEXT_SIZE bytes) and gives its length. */
dword INIBuildKeyText(const char* key, char* destination);

#endif
