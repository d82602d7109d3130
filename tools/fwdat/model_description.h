#ifndef FWDAT_MODEL_DESCRIPTION_H
#define FWDAT_MODEL_DESCRIPTION_H

// The readable description of the emulated models (receivers/models.json): the compile date as
// "YYYY-MM-DD" and, for each model, its system ID, name, family, remote-control type and
// recording slots.

#include <string>

#include <nlohmann/json.hpp>

#include "hostlib/firmware_dat.h"

namespace fwdat {

// Reads the description into the firmware information file's contents; false with a message
// naming the faulty field.
bool read_description(const nlohmann::json& description, hostlib::FirmwareDat& out, std::string& error);

}  // namespace fwdat

#endif
