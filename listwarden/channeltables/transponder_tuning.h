#ifndef LISTWARDEN_CHANNELTABLES_TRANSPONDER_TUNING_H
#define LISTWARDEN_CHANNELTABLES_TRANSPONDER_TUNING_H

/*
 * Whether two transponder records tune the same carrier. Lists from different sources give the
 * same carrier a few MHz apart (11493 and 11494, 27500 and 27499 kS/s), so frequency and symbol
 * rate are compared with a margin; everything a tuner must set exactly is compared exactly:
 *
 *   satellite    polarisation and system equal; frequency within 3 MHz; symbol rate within 1 %
 *                (at least 1 kS/s); on DVB-S2 the modulation too, when both records give one
 *   terrestrial  frequency within 1,000 kHz
 *   cable        frequency within 1,000 kHz; symbol rate within 1 %; modulation equal
 *
 * Neighbouring carriers lie at least 4 MHz apart on a satellite polarisation and 7 MHz apart on
 * terrestrial and cable, so a margin below that never takes one carrier for its neighbour.
 * Header-only so that the channel service's tools compare tuning exactly as the plug-in does.
 */

#include "channeltables/records.h"

enum {
  TUNING_SAT_FREQUENCY_MARGIN_MHZ = 3,
  TUNING_TERRESTRIAL_CABLE_FREQUENCY_MARGIN_KHZ = 1000
};

static inline uint32_t TuningDistance(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

/* Symbol rates within 1 % of the larger one, and never less than 1 kS/s apart counted as equal. */
static inline int TuningSymbolRateClose(uint32_t a, uint32_t b) {
  const uint32_t larger = a > b ? a : b;
  const uint32_t margin = larger / 100 > 1 ? larger / 100 : 1;
  return TuningDistance(a, b) <= margin;
}

/* systemType: 5 satellite, 6 terrestrial, 7 cable (the firmware information file's values).
   1 when a and b tune the same carrier, 0 when not or for another system type. */
static inline int TransponderTuningSame(const TransponderRecord* a, const TransponderRecord* b, uint32_t systemType) {
  if (!a || !b) return 0;
  switch (systemType) {
    case 5:
      if (a->polarisation != b->polarisation || a->system != b->system) return 0;
      if (a->system != 0 && a->modulation != 0 && b->modulation != 0 && a->modulation != b->modulation) return 0;
      return TuningDistance(a->frequency, b->frequency) <= TUNING_SAT_FREQUENCY_MARGIN_MHZ &&
             TuningSymbolRateClose(a->symbolRate, b->symbolRate);
    case 6:
      return TuningDistance(a->frequency, b->frequency) <= TUNING_TERRESTRIAL_CABLE_FREQUENCY_MARGIN_KHZ;
    case 7:
      return a->modulation == b->modulation &&
             TuningDistance(a->frequency, b->frequency) <= TUNING_TERRESTRIAL_CABLE_FREQUENCY_MARGIN_KHZ &&
             TuningSymbolRateClose(a->symbolRate, b->symbolRate);
    default:
      return 0;
  }
}

#endif
