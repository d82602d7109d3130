#ifndef LISTWARDEN_PLATFORM_KEY_CODES_H
#define LISTWARDEN_PLATFORM_KEY_CODES_H

/* The remote's key codes as the platform hands them to a plug-in (after its key translation), and
   the largest code that counts as user interaction. The emulator's remote sends these codes. */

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

#endif
