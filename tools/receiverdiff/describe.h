#ifndef RECEIVERDIFF_DESCRIBE_H
#define RECEIVERDIFF_DESCRIBE_H

// Services, transponders and service references of a receiver image in words.

#include <string>

#include <nlohmann/json.hpp>

namespace receiverdiff {

// "11494 MHz H 22000 kS/s DVB-S2" on satellite receivers, "594000 kHz" on the others, with the
// satellite's name when the receiver has several.
std::string describe_transponder(const nlohmann::json& image, unsigned satellite, unsigned transponder);
// "\"Das Erste HD\" (sid 10301, pmt 5100, pcr 5101) on 19.2E Astra 11494 MHz H ..."
std::string describe_service(const nlohmann::json& image, const nlohmann::json& service);
// The differences of two versions of one service: "transponder ... -> ...; pmtPid 5100 -> 5116".
std::string describe_changes(const nlohmann::json& beforeImage, const nlohmann::json& before,
                             const nlohmann::json& afterImage, const nlohmann::json& after);
std::string quoted(const std::string& text);
// A service's number as the receiver's screens and the web page show it: slot 0 is number 1.
std::string number(std::size_t slot);
std::string number(int slot);

}  // namespace receiverdiff

#endif
