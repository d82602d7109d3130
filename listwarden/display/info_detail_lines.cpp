/*
 * Turns service, transponder and satellite records into six text lines per side and draws them as
 * a block. The lines live in shared buffers, one set for each side, so formatting and drawing are
 * separate steps: a side must be formatted before it is drawn, and can then be drawn again without
 * its records.
 */
#include <stdio.h>

#include "display/info_screens.h"
#include "display/info_window.h"

struct DetailLines {
  char* sat;
  char* freq;
  char* sr;
  char* mod;
  char* cas;
  char* provider;
  int* crypt;
};

// Only pointers are copied, so writing through the result changes the shared buffers of that side.
// Any value but INFO_SOURCE selects the target side.
static DetailLines LinesOf(InfoSide side) {
  if (side == INFO_SOURCE) {
    DetailLines lines = {sourcesat, sourcefreq, sourcesr, sourcemod, sourcecas, sourceprovider, &sourcecrypt};
    return lines;
  }
  DetailLines lines = {targetsat, targetfreq, targetsr, targetmod, targetcas, targetprovider, &targetcrypt};
  return lines;
}

// The modulation is looked at for system 1 only; a system other than 0 or 1 keeps the question
// mark.
void FormatSystemLine(char* line, const TransponderRecord* transponder) {
  const char* text = "System: ?";
  if (transponder->system == 0) {
    text = "System: DVBS";
  } else if (transponder->system == 1) {
    if (transponder->modulation == 1) {
      text = "System: DVB-S2 QPSK";
    } else if (transponder->modulation == 2) {
      text = "System: DVB-S2 8PSK";
    } else {
      text = "System: DVB-S2";
    }
  }
  snprintf(line, INFO_LINE_SIZE, "%s", text);
}

void FormatDetailLines(InfoSide side, const ServiceRecord* service, const TransponderRecord* transponder,
                       const SatelliteRecord* satellite) {
  DetailLines lines = LinesOf(side);
  snprintf(lines.sat, INFO_LINE_SIZE, "Satellit: %.*s", (int)SATELLITE_NAME_CHARS, satellite->name);
  snprintf(lines.freq, INFO_LINE_SIZE, transponder->polarisation != 0 ? "Frequenz: %luMHz H" : "Frequenz: %luMHz V",
           (unsigned long)transponder->frequency);
  snprintf(lines.sr, INFO_LINE_SIZE, "Symbolrate: %u KS/s", (unsigned)transponder->symbolRate);
  FormatSystemLine(lines.mod, transponder);
  *lines.crypt = service->scrambled != 0 ? 1 : 0;
  snprintf(lines.cas, INFO_LINE_SIZE, "%s", *lines.crypt ? "Verschl\xFCsselt: Ja" : "Verschl\xFCsselt: Nein");
  snprintf(lines.provider, INFO_LINE_SIZE, "Netzwerk: %.*s", (int)PROVIDER_NAME_CHARS, service->provider);
}

void DrawDetailLines(InfoSide side, dword x, dword y, dword maxX, dword colour) {
  DetailLines lines = LinesOf(side);
  // The array order is the order on screen: with y = 180 the satellite stands at 180 and the
  // provider at 280.
  const char* texts[6] = {lines.sat, lines.freq, lines.sr, lines.mod, lines.cas, lines.provider};
  for (int i = 0; i < 6; i++) {
    InfoTextField(x, y + 20 * (dword)i, maxX, texts[i], colour, &Arial_14_FontData, ALIGN_LEFT);
  }
}
