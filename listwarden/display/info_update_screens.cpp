/*
 * Draws the screens for a changed frequency and for a new service that is to be inserted or to
 * replace another. The new service comes from newserviceInfo and newtransponderTable, which must
 * be filled beforehand, as must satTable. Each screen first formats the shared line buffers and
 * then draws them; insert and replace share one drawing routine and pass it a layout with their
 * differences.
 */
#include <stdio.h>

#include "core/entry.h"
#include "display/images.h"
#include "display/info_screens.h"
#include "display/info_window.h"
#include "update/update_record.h"

/* One key hint: its image and its label in font 10B. */
struct KeyHint {
  const RcvImage* image;
  int imageX;
  dword labelX;
  dword labelMaxX;
  const char* label;
};

static void DrawKeyHints(const KeyHint* hints, int count) {
  for (int i = 0; i < count; i++) {
    InfoImage(hints[i].image, hints[i].imageX, 305);
    InfoTextField(hints[i].labelX, 306, hints[i].labelMaxX, hints[i].label, INFO_LIGHT_GREY, &Arial_10B_FontData,
                  ALIGN_LEFT);
  }
}

/* The title in 17B over a white shadow one pixel down and right. */
static void DrawTitle(dword y, const char* text, dword colour) {
  // The shadow goes first so that the coloured text covers it where they overlap.
  InfoText(31, y + 1, text, INFO_WHITE, &Arial_17B_FontData);
  InfoText(30, y, text, colour, &Arial_17B_FontData);
}

/* The scrambled mark 10 pixels right of a line that starts at x 30. */
static void DrawCryptMark(const char* line, int y) {
  // The flag is set by FormatDetailLines for the target side, which must run before this. The line
  // is measured in the title's font: a width of 200 puts the mark at x 240, which is 30 + 200 +
  // 10.
  if (targetcrypt == 1) InfoImage(&_cryptGd, (int)FM_GetStringWidth(line, &Arial_17B_FontData) + 40, y);
}

void ShowFrequencyChange(void) {
  // The literal is split after \xDC because the following b would be read as another hex digit of
  // the escape.
  static const KeyHint kHints[3] = {{&_playGd, 30, 73, 180, "Aktualisieren"},
                                    {&_nextGd, 170, 196, 300, "\xDC" "berspringen"},
                                    {&_exitGd, 294, 337, 410, "Abbrechen"}};
  char quoted[INFO_LINE_SIZE];
  FormatDetailLines(INFO_SOURCE, &oldserviceInfo, &oldtransponderTable, &satTable);
  FormatDetailLines(INFO_TARGET, &newserviceInfo, &newtransponderTable, &satTable);
  snprintf(quoted, sizeof quoted, "\"%.*s\"", (int)SERVICE_NAME_CHARS, newserviceInfo.name);
  DrawTitle(30, "Frequenz\xE4nderung f\xFCr", INFO_ORANGE);
  DrawTitle(60, quoted, INFO_ORANGE);
  DrawCryptMark(quoted, 63);
  InfoText(30, 130, "Alte Frequenz", INFO_WHITE, &Arial_14_FontData);
  DrawDetailLines(INFO_SOURCE, 30, 160, INFO_LEFT_COLUMN_BOUND, INFO_LIGHT_GREY);
  InfoText(280, 130, "Neue Frequenz", INFO_WHITE, &Arial_14_FontData);
  DrawDetailLines(INFO_TARGET, 280, 160, INFO_RIGHT_BOUND, INFO_LIGHT_GREY);
  DrawKeyHints(kHints, 3);
}

/* What screens 11 and 12 differ in. */
struct NewServiceLayout {
  const char* notes[3];
  const char* mode;
  dword titleColour;
  // Points at a shared buffer, not at a copy: the text is whatever the buffer holds when the
  // layout is drawn.
  const char* channelLine;
};

static void DrawNewService(const NewServiceLayout* layout) {
  static const KeyHint kHints[4] = {{&_playGd, 30, 73, 180, "Hinzuf\xFCgen"},
                                    {&_nextGd, 158, 184, 300, "\xDC" "berspringen"},
                                    {&_exitGd, 282, 326, 410, "Abbrechen"},
                                    {&_redGd, 406, 426, 600, "Modus"}};
  char title[INFO_LINE_SIZE];
  snprintf(title, sizeof title, "Neuer Sender \"%.*s\"", (int)SERVICE_NAME_CHARS, newserviceInfo.name);
  DrawCryptMark(title, 33);
  InfoText(270, 150, "ACHTUNG", INFO_WHITE, &Arial_17B_FontData);
  RCV_Osd_FillBox(showregion, 270, 175, 240, 2, INFO_WHITE);
  for (int i = 0; i < 3; i++) InfoText(270, 180 + 20 * (dword)i, layout->notes[i], INFO_WHITE, &Arial_14_FontData);
  InfoText(270, 260, layout->mode, INFO_WHITE, &Arial_14_FontData);
  DrawTitle(30, title, layout->titleColour);
  InfoText(30, 80, prevchannel, INFO_GREY, &Arial_14_FontData);
  InfoText(30, 100, layout->channelLine, INFO_WHITE, &Arial_14_FontData);
  InfoText(30, 120, nextchannel, INFO_GREY, &Arial_14_FontData);
  DrawDetailLines(INFO_TARGET, 30, 160, INFO_BESIDE_NOTES_BOUND, INFO_LIGHT_GREY);
  DrawKeyHints(kHints, 4);
}

// Shows the list as it would look after the insertion. For p = 4 the service at 3 is number 4, the
// new one is 5, and the service now at 4 becomes 6.
void ShowNewServiceInsert(int p) {
  static const NewServiceLayout kInsert = {
      {"Bitte die Position des neuen", "Senders in der Kanalliste", "w\xE4hlen."}, "Modus: Einf\xFCgen", INFO_GREEN,
      sourcechannel};
  // The source side's channel buffer is borrowed for the new service, so a channel line kept there
  // earlier is lost.
  FormatChannelLine(sourcechannel, p + 1, &newserviceInfo);
  /* The service now at p moves down when the new one is inserted there. */
  if (p > 0) {
    InfoReadService(p - 1, &tmpserviceInfo);
    FormatChannelLine(prevchannel, p, &tmpserviceInfo);
  } else {
    snprintf(prevchannel, INFO_LINE_SIZE, " -");
  }
  if (p <= totalchannels) {
    InfoReadService(p, &tmpserviceInfo);
    FormatChannelLine(nextchannel, p + 2, &tmpserviceInfo);
  } else {
    snprintf(nextchannel, INFO_LINE_SIZE, " -");
  }
  FormatDetailLines(INFO_TARGET, &newserviceInfo, &newtransponderTable, &satTable);
  DrawNewService(&kInsert);
}

void ShowNewServiceReplace(int p) {
  static const NewServiceLayout kReplace = {
      {"Bitte den zu ersetzenden", "Sender aus der Kanalliste", "w\xE4hlen."}, "Modus: Ersetzen", INFO_RED,
      targetchannel};
  // The channel column shows the service to be replaced, while the title and the detail lines
  // describe the new one. Its line must be formatted before FormatNeighbourLines reuses
  // tmpserviceInfo.
  InfoReadService(p, &tmpserviceInfo);
  FormatChannelLine(targetchannel, p + 1, &tmpserviceInfo);
  FormatNeighbourLines(p, "-");
  FormatDetailLines(INFO_TARGET, &newserviceInfo, &newtransponderTable, &satTable);
  DrawNewService(&kReplace);
}
