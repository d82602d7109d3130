/*
 * Draws the modal-style question window and keeps its state in dialogisActive. That value is both
 * the open flag and the kind, from which KeyStep decides what OK does. A further call while a
 * dialog is open redraws the same region.
 */
#include "display/dialog_window.h"
#include "display/font.h"
#include "display/images.h"

word dialogregion;
int dialogisActive = -1;

// Indexed by the DIALOG_ kinds, so both orders must match.
static const char* const kDialogLines[4][2] = {
    {"FirmwareQMX.dat nicht gefunden!", "Bitte FirmwareQMX.dat installieren!"},
    {"Alte FirmwareQMX.dat gefunden!", "Bitte FirmwareQMX.dat aktualisieren!"},
    {"Die Kanallisten sind nicht identisch.", "Kanallisten jetzt abgleichen?"},
    {"Der Receiver muss neu gestartet werden.", "Receiver jetzt herunterfahren?"}};

// Takes y before x, unlike FM_PutString. Background 0 blends the text into the pixels already
// there, so boxes and images must be drawn first.
static void DialogText(dword y, dword x, dword maxX, const char* text, dword colour) {
  FM_PutString(dialogregion, x, y, maxX, text, colour, 0, &Arial_14_FontData, TRUNC_END, ALIGN_CENTER);
}

void DisplayDialogWindow(int kind) {
  RCV_ExitNormal();
  if (dialogisActive == -1) dialogregion = RCV_Osd_Create(180, 212, 360, 155, 0, 2);
  RCV_Osd_Draw3dBoxFill(dialogregion, 0, 0, 360, 36, 0xFF464646u, 0xFF464646u, 0xFF202020u);
  DialogText(5, 0, 360, "Listwarden", 0xFFE89211u);
  RCV_Osd_Draw3dBoxFill(dialogregion, 0, 34, 360, 121, 0xFF464646u, 0xFF464646u, 0xFF282828u);
  // Another kind gets the title and button but no text, which keeps the table index in range.
  if (kind >= 0 && kind < 4) {
    DialogText(50, 0, 360, kDialogLines[kind][0], 0xFFC0C0C0u);
    DialogText(75, 0, 360, kDialogLines[kind][1], 0xFFC0C0C0u);
  }
  RCV_Osd_PutGd(dialogregion, 130, 120, &_selectGd, 0);
  DialogText(120, 130, 230, "OK", 0xFF242424u);
  dialogisActive = kind;
  RCV_Osd_Sync();
}

void HideDialogWindow(void) {
  /* With no dialog open the region number is stale and may belong to another window by now. */
  if (dialogisActive != -1) {
    RCV_Osd_Delete(dialogregion);
    RCV_Osd_Sync();
    RCV_EnterNormal();
  }
  dialogisActive = -1;
}
