/*
 * Puts the globals of the other modules back to their starting values in four groups: platform,
 * core, windows and update. The assignments here delete no region and free no buffer. State
 * private to a module, such as the settings' unreadable flag, is cleared through that module's own
 * Forget function.
 */
#include "core/plugin_state.h"

#include <string.h>

#include "core/entry.h"
#include "core/log.h"
#include "core/message_bar.h"
#include "core/program_settings.h"
#include "core/timers.h"
#include "display/dialog_window.h"
#include "display/font.h"
#include "display/info_window.h"
#include "platform/firmware_info.h"
#include "platform/folders.h"
#include "platform/key_hook.h"
#include "platform/system_services.h"
#include "settings/ini_store.h"
#include "update/apply.h"
#include "update/download.h"
#include "update/learn_mode.h"
#include "update/update_record.h"
#include "update/walk.h"

static void ResetPlatformState(void) {
  FirmwareInfoForget();
  FirmwareModelsForget();
  FoldersForget();
  RemoteType = 1;
  Original_RCV_EventHandler = NULL;
  memset(puffer, 0, sizeof puffer);
  INIBuffer = NULL;
  BufferSize = 0;
}

static void ResetCoreState(void) {
  // Without this, an unreadable settings file in one run would make every SaveINI of the next
  // return unwritten.
  ProgramSettingsForget();
  usetype = 0, totalchannels = 0, state = 0, subState = 0, serviceType = 0, serviceNumber = 0;
  // An exitTick left at 6000 would end the next run at its first idle event below that tick.
  exitTick = 0, debugtick = 0, learntick = 0, channelchecktick = 0, hidetick = 0;
  // With inforeg left at 1, ShowLog would draw into the old region number instead of creating one.
  exitrcv = 0, inforeg = 0, inforegion = 0;
  writelogfile = 0;
  memset(LogBuffer, 0, sizeof LogBuffer);
}

// sizeof line would give only the pointer's size, so each buffer passed must hold INFO_LINE_SIZE
// bytes.
static void ClearLine(char* line) { memset(line, 0, INFO_LINE_SIZE); }

static void ResetWindowState(void) {
  showregion = 0, infoisActive = 0;
  // No dialog is -1, because 0 is DIALOG_NO_FIRMWARE and KeyStep would answer it.
  dialogregion = 0, dialogisActive = -1;
  memset(AlphaLUT, 0, sizeof AlphaLUT);
  char* const lines[] = {sourcechannel, targetchannel, prevchannel, nextchannel,
                         sourcesat,     sourcefreq,    sourcesr,    sourcemod,
                         sourcecas,     sourceprovider, targetsat,  targetfreq,
                         targetsr,      targetmod,     targetcas,   targetprovider};
  for (size_t i = 0; i < sizeof lines / sizeof lines[0]; ++i) ClearLine(lines[i]);
  sourcecrypt = 0, targetcrypt = 0;
}

static void ResetUpdateState(void) {
  // LearnModeStart waits for WALK_IDLE, so a leftover walk would hold it back.
  action = WALK_IDLE, channel = 0, shutdown = 0;
  addmode = 0;
  newlast = 0;
  memset(&FolderEntry, 0, sizeof FolderEntry);
  memset(satellite, 0, sizeof satellite);
  totalsats = 0;
  chsvcType = 0;
  memset(&satTable, 0, sizeof satTable);
  memset(&oldserviceInfo, 0, sizeof oldserviceInfo);
  memset(&oldtransponderTable, 0, sizeof oldtransponderTable);
  memset(&newserviceInfo, 0, sizeof newserviceInfo);
  memset(&newtransponderTable, 0, sizeof newtransponderTable);
  memset(&tmpserviceInfo, 0, sizeof tmpserviceInfo);
}

void ListwardenResetState(void) {
  ResetPlatformState();
  ResetCoreState();
  ResetWindowState();
  ResetUpdateState();
}
