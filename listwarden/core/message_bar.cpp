/*
 * Draws a one-line text bar and takes it away again by a tick deadline. ShowLog arms debugtick,
 * and the idle step calls HideLog once that tick is reached. inforeg tells both whether inforegion
 * is a valid region number.
 */
#include "core/message_bar.h"

#include "core/timers.h"

dword exitrcv;
dword inforeg;
word inforegion;

enum {
  BAR_X = 30, BAR_Y = 65, BAR_WIDTH = 660, BAR_HEIGHT = 30,
  BAR_TEXT_X = 3, BAR_TEXT_Y = 6, BAR_TEXT_RIGHT = 657,
  BAR_SHOWN_TICKS = 200
};
static const dword BAR_FRAME = 0xFF7F7F7F, BAR_FILL = 0xFF181818, BAR_TEXT = 0xFFFFFFE0;

void ShowLog(const char* text) {
  RCV_SysOsdControl(1, 0);
  if (inforeg == 0) inforegion = RCV_Osd_Create(BAR_X, BAR_Y, BAR_WIDTH, BAR_HEIGHT, 0, 2);
  RCV_Osd_Draw3dBoxFill(inforegion, 0, 0, BAR_WIDTH, BAR_HEIGHT, BAR_FRAME, BAR_FRAME, BAR_FILL);
  RCV_Osd_PutS(inforegion, BAR_TEXT_X, BAR_TEXT_Y, BAR_TEXT_RIGHT, text, BAR_TEXT, BAR_FILL, 0, 0, 0, 1);
  inforeg = 1;
  // Shown at tick 5000, the bar goes at the first idle event from 5200 on.
  debugtick = RCV_GetTick() + BAR_SHOWN_TICKS;
  RCV_Osd_Sync();
}

void HideLog(void) {
  /* Region 0 may belong to another window when the bar was never created. */
  if (inforeg != 0) RCV_Osd_Delete(inforegion);
  debugtick = 0;
  RCV_Osd_Sync();
  RCV_SysOsdControl(1, 1);
  inforeg = 0;
  // Comes last, so the region and the deadline are cleared before the plug-in ends.
  if (exitrcv == 1) RCV_Exit();
}
