#include "display/font.h"
#include "platform/firmware_symbols.h"
#include "platform/little_endian.h"

word GetOSDRegionWidth(word region) {
  const byte* table = FIS_vOsdMap();
  if (table == 0) return 0;
  /* The table is firmware memory of no particular alignment: read the width byte by byte. */
  const byte* width = table + (uintptr_t)region * RCV_OSD_ENTRY_SIZE + RCV_OSD_WIDTH_OFFSET;
  return (word)LeRead(width, 2);
}
