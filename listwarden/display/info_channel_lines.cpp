/*
 * Formats numbered channel lines for a list position's neighbours, reading each one into the
 * shared tmpserviceInfo, whose former content is lost.
 */
#include <stdio.h>

#include "core/entry.h"
#include "display/info_screens.h"
#include "display/info_window.h"
#include "update/update_record.h"

void FormatChannelLine(char* line, int number, const ServiceRecord* service) {
  /* The name field need not be terminated: never read past it. */
  snprintf(line, INFO_LINE_SIZE, "%d. %.*s", number, (int)SERVICE_NAME_CHARS, service->name);
}

// Positions count from 0, shown numbers from 1: p = 4 shows the service at 3 as number 4 and the
// one at 5 as 6.
void FormatNeighbourLines(int p, const char* placeholder) {
  if (p > 0) {
    InfoReadService(p - 1, &tmpserviceInfo);
    FormatChannelLine(prevchannel, p, &tmpserviceInfo);
  } else {
    snprintf(prevchannel, INFO_LINE_SIZE, "%s", placeholder);
  }
  if (p < totalchannels) {
    InfoReadService(p + 1, &tmpserviceInfo);
    FormatChannelLine(nextchannel, p + 2, &tmpserviceInfo);
  } else {
    snprintf(nextchannel, INFO_LINE_SIZE, "%s", placeholder);
  }
}
