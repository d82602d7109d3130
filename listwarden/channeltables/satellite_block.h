#ifndef LISTWARDEN_CHANNELTABLES_SATELLITE_BLOCK_H
#define LISTWARDEN_CHANNELTABLES_SATELLITE_BLOCK_H

/* Quick reads of the firmware's satellite block for the table walks, with the results the full
   satellite operations give. */

/* The transponder count of satellite sat, as FlashTransponderTablesGetTotal gives it (0 when the
   satellite is not in the list), read without decoding the whole satellite record. */
int SatelliteTpCount(int sat);

#endif
