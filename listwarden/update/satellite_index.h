#ifndef LISTWARDEN_UPDATE_SATELLITE_INDEX_H
#define LISTWARDEN_UPDATE_SATELLITE_INDEX_H

/* The index, on this receiver, of the update record's satellite. A record carries the satellite
   index of the receiver that made it; when this receiver's satellite at that index has another
   position (its list is ordered differently), the satellite with the record's position is used. */
int LocalSatelliteIndex(void);

#endif
