#ifndef LISTWARDEN_DISPLAY_INFO_SCREENS_H
#define LISTWARDEN_DISPLAY_INFO_SCREENS_H

/* What the screens of the info window share: colours, text placement, and the channel and detail
   lines they format from the service, transponder and satellite records. */

#include "channeltables/records.h"
#include "display/font.h"
#include "platform/rcv_api.h"

enum {
  INFO_WHITE = 0xFFFFFFFFu,
  INFO_LIGHT_GREY = 0xFFC0C0C0u,
  INFO_GREY = 0xFF808080u,
  INFO_DARK_GREY = 0xFF404040u,
  INFO_BUTTON_TEXT = 0xFF242424u,
  INFO_ORANGE = 0xFFE89211u,
  INFO_GREEN = 0xFF64C864u,
  INFO_RED = 0xFFC86464u
};

/* Right bound of every text unless a screen gives another. Left-hand lines beside a second column
   end 10 pixels before it (the column at x 280, the notes of screens 11 and 12 at x 270), so that
   a long name never runs into it. */
enum { INFO_RIGHT_BOUND = 520, INFO_LEFT_COLUMN_BOUND = 270, INFO_BESIDE_NOTES_BOUND = 260 };

enum InfoSide { INFO_SOURCE = 0, INFO_TARGET = 1 };

/* Left-aligned, cut at the end, blended into the background, right bound 520. */
void InfoText(dword x, dword y, const char* text, dword colour, const FontData* font);
void InfoTextField(dword x, dword y, dword maxX, const char* text, dword colour, const FontData* font,
                   byte alignment);
void InfoImage(const RcvImage* image, int x, int y);

/* Reads the TV service at index into record, cleared first so that a failed read leaves it empty. */
void InfoReadService(int index, ServiceRecord* record);
void InfoReadSatellite(int sat, SatelliteRecord* record);
void InfoReadTransponder(int sat, int index, TransponderRecord* record);

/* "%d. %s" with the number and the service's name. */
void FormatChannelLine(char* line, int number, const ServiceRecord* service);
/* prevchannel and nextchannel for position p: the services at p - 1 and p + 1, or placeholder. */
void FormatNeighbourLines(int p, const char* placeholder);

/* The six detail lines of one side and its crypt flag. */
void FormatDetailLines(InfoSide side, const ServiceRecord* service, const TransponderRecord* transponder,
                       const SatelliteRecord* satellite);
void FormatSystemLine(char* line, const TransponderRecord* transponder);
/* The six lines of one side at x, from y downwards, 20 pixels apart, in font 14, ending by maxX. */
void DrawDetailLines(InfoSide side, dword x, dword y, dword maxX, dword colour);

void ShowLearnPage1(int p);
void ShowLearnPage2(int p);
void ShowLearnPage3(void);
void ShowUploadMessage(int screen);
void ShowFrequencyChange(void);
void ShowNewServiceInsert(int p);
void ShowNewServiceReplace(int p);

#endif
