/*
 * Owns the info window and the line buffers its screens share. ShowInfo opens the window if
 * needed, paints the background over the previous screen, then draws the screen's content, arrows
 * and footer before syncing the display. HideInfo deletes the window and resets the learn and walk
 * state. infoisActive tells whether showregion is currently valid.
 */
#include <stdio.h>

#include "core/program_settings.h"
#include "display/images.h"
#include "display/info_screens.h"
#include "display/info_window.h"
#include "update/learn_mode.h"
#include "update/walk.h"

word showregion;
int infoisActive;
// These buffers outlive a single ShowInfo call: learn pages 2 and 3 draw lines that earlier pages
// formatted.
char sourcechannel[INFO_LINE_SIZE], targetchannel[INFO_LINE_SIZE];
char prevchannel[INFO_LINE_SIZE], nextchannel[INFO_LINE_SIZE];
char sourcesat[INFO_LINE_SIZE], sourcefreq[INFO_LINE_SIZE], sourcesr[INFO_LINE_SIZE];
char sourcemod[INFO_LINE_SIZE], sourcecas[INFO_LINE_SIZE], sourceprovider[INFO_LINE_SIZE];
char targetsat[INFO_LINE_SIZE], targetfreq[INFO_LINE_SIZE], targetsr[INFO_LINE_SIZE];
char targetmod[INFO_LINE_SIZE], targetcas[INFO_LINE_SIZE], targetprovider[INFO_LINE_SIZE];
int sourcecrypt, targetcrypt;

static void OpenWindow(void) {
  // A region is created only when none is open; otherwise a change of screen would leave the old
  // one behind with its number overwritten.
  if (infoisActive != 1) showregion = RCV_Osd_Create(90, 70, 540, 360, 0, 2);
  InfoImage(&_infoGd, 0, 0);
}

static void DrawScreen(int screen, int index) {
  switch (screen) {
    case INFO_LEARN_OLD_SERVICE: ShowLearnPage1(index); break;
    case INFO_LEARN_NEW_SERVICE: ShowLearnPage2(index); break;
    case INFO_LEARN_CONFIRM: ShowLearnPage3(); break;
    case INFO_UPLOAD_STARTED: case INFO_UPLOAD_FAILED: case INFO_UPLOAD_NEW: case INFO_UPLOAD_KNOWN:
      ShowUploadMessage(screen);
      break;
    case INFO_FREQUENCY_CHANGE: ShowFrequencyChange(); break;
    case INFO_SERVICE_INSERT: ShowNewServiceInsert(index); break;
    case INFO_SERVICE_REPLACE: ShowNewServiceReplace(index); break;
    default: break;
  }
}

static void DrawArrows(int screen) {
  // Arrows appear only on the screens that draw a channel with its neighbours, above and below
  // that column.
  if (screen == INFO_LEARN_OLD_SERVICE || screen == INFO_SERVICE_INSERT || screen == INFO_SERVICE_REPLACE) {
    InfoImage(&_upGd, 30, 69);
    InfoImage(&_downGd, 30, 143);
  } else if (screen == INFO_LEARN_NEW_SERVICE) {
    InfoImage(&_upGd, 280, 65);
    InfoImage(&_downGd, 280, 147);
  }
}

static void DrawFooter(int screen, const char* pageText) {
  char number[16];
  // Screens 1 to 3 get the mode name and page number, screens from 10 upwards get the value of
  // last, and the upload messages 4 to 7 have no footer.
  if (screen <= INFO_LEARN_CONFIRM) {
    InfoTextField(420, 2, 523, "Lernmodus", INFO_DARK_GREY, &Arial_10B_FontData, ALIGN_RIGHT);
    InfoTextField(420, 340, 523, pageText, INFO_LIGHT_GREY, &Arial_10B_FontData, ALIGN_RIGHT);
  } else if (screen >= INFO_FREQUENCY_CHANGE) {
    snprintf(number, sizeof number, "%d", (int)last);
    InfoTextField(420, 340, 523, number, INFO_LIGHT_GREY, &Arial_10B_FontData, ALIGN_RIGHT);
  }
}

void ShowInfo(int screen, int index) {
  char pageText[16];
  RCV_ExitNormal();
  // Formatted for every screen, but DrawFooter uses it only on the learn pages, where screen 2
  // gives "2 / 3".
  snprintf(pageText, sizeof pageText, "%d / 3", screen);
  OpenWindow();
  DrawScreen(screen, index);
  DrawArrows(screen);
  DrawFooter(screen, pageText);
  RCV_Osd_Sync();
  infoisActive = 1;
}

void HideInfo(void) {
  /* A window that is not open has no region of its own: its old number may be another window's. */
  if (infoisActive == 1) {
    infoisActive = 0;
    RCV_Osd_Delete(showregion);
    RCV_Osd_Sync();
    RCV_EnterNormal();
  }
  // This state is reset even when no window was open.
  channel = 0;
  addmode = 0;
  action = WALK_IDLE;
}
