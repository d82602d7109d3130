#ifndef LISTWARDEN_CORE_KEY_STEP_H
#define LISTWARDEN_CORE_KEY_STEP_H

#include "platform/rcv_api.h"

/* Key codes (after translation) and the largest code that counts as user interaction. */
enum {
  KEY_TEN_UP = 65551,
  KEY_UP = 65554,
  KEY_TEN_DOWN = 65557,
  KEY_EXIT = 65559,
  KEY_DOWN = 65565,
  KEY_OK = 65566,
  KEY_RESET_PROGRESS = 65574,
  KEY_MODE = 65599,
  KEY_LEARN_MODE = 65600,
  KEY_SKIP = 65603,
  KEY_USER_INTERACTION_MAX = 104857
};

/* The key step: 0 when the key was consumed, else the key code. */
dword KeyStep(dword key);

#endif
