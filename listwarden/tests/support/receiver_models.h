#ifndef LISTWARDEN_TESTS_SUPPORT_RECEIVER_MODELS_H
#define LISTWARDEN_TESTS_SUPPORT_RECEIVER_MODELS_H

// System IDs of the emulated models, one per family, as the generated FirmwareQMX.dat lists them
// (receivers/models.json); a test image names one of them as its "model".

namespace listwarden::testing {

inline constexpr unsigned kSatelliteModel = 22010, kTerrestrialModel = 22020, kCableModel = 22030;
inline constexpr unsigned kUnknownModel = 999;  // in no model record of the file

}  // namespace listwarden::testing

#endif
