/* The key translation hook: written into the running plug-in's event-handler word of the
   firmware's plug-in table, it gives every remote-control type the same key codes. */

#include "platform/key_hook.h"

#include "platform/firmware_exports.h"
#include "platform/firmware_info.h"
#include "platform/firmware_symbols.h"
#include "platform/little_endian.h"

int32_t RemoteType = 1;
RcvEventHandler Original_RCV_EventHandler = NULL;

enum { KEY_CODE_MASK = 0x1FFFF, TRANSLATED_REMOTE_TYPE = 2 };

static const dword kKeyTranslation[][2] = {
    {65572, 65608}, {65573, 65605}, {65574, 65606}, {65598, 65609}, {65599, 65607},
    {65605, 65604}, {65607, 65599}, {65608, 65572}, {65609, 65573}, {65610, 65574},
};

/* One step of the table for remote type 2; other codes pass unchanged. */
static dword TranslateKeyCode(dword code) {
  for (dword i = 0; i < sizeof kKeyTranslation / sizeof kKeyTranslation[0]; ++i)
    if (kKeyTranslation[i][0] == code) return kKeyTranslation[i][1];
  return code;
}

/* RemoteType from the first model record whose 16-bit ID equals the full system ID. */
static void TakeRemoteType(void) {
  const byte* record = FirmwareDatFindModel(RCV_GetSystemId());
  if (record != NULL) RemoteType = (int32_t)LeRead(record + FWDAT_REMOTE_TYPE_OFFSET, 4);
}

/* The running plug-in's event-handler word; null without the firmware's plug-in table. */
static RcvTaskWord* HandlerWord(void) {
  RcvTaskWord* table = FIS_vRCVTable();
  const dword* current = FIS_vCurRcvTask();
  if (table == NULL || current == NULL) return NULL;
  return &table[(uintptr_t)*current * RCV_TASK_WORDS + RCV_TASK_HANDLER_WORD];
}

int KeyTranslate(int enable, RcvEventHandler handler) {
  TakeRemoteType();
  RcvTaskWord* word = HandlerWord();
  if (word == NULL) return 0;
  const RcvTaskWord hook = (RcvTaskWord)&KeyTranslateHook;
  if (enable) {
    if (handler == NULL || *word != (RcvTaskWord)handler) return 0;
    Original_RCV_EventHandler = handler;
    *word = hook;
    return 1;
  }
  if (*word != hook) return 0;
  *word = (RcvTaskWord)Original_RCV_EventHandler;
  Original_RCV_EventHandler = NULL;
  return 1;
}

dword KeyTranslateHook(dword event, dword param1, dword param2) {
  if (Original_RCV_EventHandler == NULL) return param1;
  const dword code = event & 0xFFFF;
  if (code != RCV_EVT_KEY) return Original_RCV_EventHandler(code, param1, param2);
  dword key = param1 & KEY_CODE_MASK;
  if (RemoteType == TRANSLATED_REMOTE_TYPE) key = TranslateKeyCode(key);
  const dword answer = Original_RCV_EventHandler(RCV_EVT_KEY, (param1 & ~(dword)KEY_CODE_MASK) | key, param2);
  return answer == 0 ? 0 : param1;
}
