/*
 * Draws the three learn mode pages and the upload messages. Pages 1 and 2 read the service at the
 * given position, keep its records and format its lines into the buffers of the source or target
 * side. The later pages redraw those buffers instead of reading again, so page 1 must have run
 * before page 2, and both before page 3.
 */
#include "display/images.h"
#include "display/info_screens.h"
#include "display/info_window.h"
#include "update/update_record.h"

/* Reads the service at p with its satellite and transponder into the given records, and formats
   the channel line and the detail lines of one side from them. */
static void CaptureService(int p, InfoSide side, char* channelLine, ServiceRecord* service,
                           TransponderRecord* transponder) {
  // The channel line has to be formatted first, because FormatNeighbourLines reads other services
  // into tmpserviceInfo. For the same reason the service is read once more into its own record.
  InfoReadService(p, &tmpserviceInfo);
  FormatChannelLine(channelLine, p + 1, &tmpserviceInfo);
  FormatNeighbourLines(p, "");
  InfoReadService(p, service);
  // The satellite and transponder are found through the indexes in the service record, so that
  // must be read before them.
  InfoReadSatellite(service->satIndex, &satTable);
  InfoReadTransponder(service->satIndex, service->tpIndex, transponder);
  FormatDetailLines(side, service, transponder, &satTable);
}

static void DrawChannelColumn(dword x, const char* channelLine) {
  InfoText(x, 80, prevchannel, INFO_GREY, &Arial_14_FontData);
  InfoText(x, 100, channelLine, INFO_WHITE, &Arial_14_FontData);
  InfoText(x, 120, nextchannel, INFO_GREY, &Arial_14_FontData);
}

void ShowLearnPage1(int p) {
  CaptureService(p, INFO_SOURCE, sourcechannel, &oldserviceInfo, &oldtransponderTable);
  InfoText(30, 30, "Alter Sender:", INFO_LIGHT_GREY, &Arial_14_FontData);
  DrawChannelColumn(30, sourcechannel);
  DrawDetailLines(INFO_SOURCE, 30, 180, INFO_RIGHT_BOUND, INFO_LIGHT_GREY);
}

void ShowLearnPage2(int p) {
  // This replaces prevchannel and nextchannel with the new service's neighbours, so the old
  // service is shown below without its own.
  CaptureService(p, INFO_TARGET, targetchannel, &newserviceInfo, &newtransponderTable);
  InfoText(30, 30, "Alter Sender:", INFO_GREY, &Arial_14_FontData);
  InfoTextField(30, 100, INFO_LEFT_COLUMN_BOUND, sourcechannel, INFO_GREY, &Arial_14_FontData, ALIGN_LEFT);
  DrawDetailLines(INFO_SOURCE, 30, 180, INFO_LEFT_COLUMN_BOUND, INFO_GREY);
  InfoText(280, 30, "Neuer Sender:", INFO_LIGHT_GREY, &Arial_14_FontData);
  DrawChannelColumn(280, targetchannel);
  DrawDetailLines(INFO_TARGET, 280, 180, INFO_RIGHT_BOUND, INFO_LIGHT_GREY);
}

void ShowLearnPage3(void) {
  InfoText(30, 30, "Alter Sender:", INFO_GREY, &Arial_14_FontData);
  InfoTextField(30, 100, INFO_LEFT_COLUMN_BOUND, sourcechannel, INFO_WHITE, &Arial_14_FontData, ALIGN_LEFT);
  DrawDetailLines(INFO_SOURCE, 30, 180, INFO_LEFT_COLUMN_BOUND, INFO_GREY);
  InfoText(280, 30, "Neuer Sender:", INFO_GREY, &Arial_14_FontData);
  InfoText(280, 100, targetchannel, INFO_WHITE, &Arial_14_FontData);
  DrawDetailLines(INFO_TARGET, 280, 180, INFO_RIGHT_BOUND, INFO_GREY);
  InfoImage(&_selectGd, 220, 308);
  // The bounds 220 and 320 span the 100 pixels of the button image, which centres the label on it.
  InfoTextField(220, 308, 320, "OK", INFO_BUTTON_TEXT, &Arial_14_FontData, ALIGN_CENTER);
}

void ShowUploadMessage(int screen) {
  static const char* const kMessages[4] = {"Starte upload...", "Upload fehlgeschlagen!", "Upload erfolgreich!",
                                           "Daten bereits in Datenbank vorhanden!"};
  // Keeps the table index within 0 to 3: screen 4 gives 0, screen 7 gives 3.
  if (screen < INFO_UPLOAD_STARTED || screen > INFO_UPLOAD_KNOWN) return;
  InfoTextField(30, 120, 510, kMessages[screen - INFO_UPLOAD_STARTED], INFO_LIGHT_GREY, &Arial_14_FontData,
                ALIGN_CENTER);
}
