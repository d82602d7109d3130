#pragma once
// What the keeper's commands share: the usage error, opening the store, reading numbers and id
// lists from the operands, and the time in listings.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_args.h"
#include "record_store.h"

namespace channelservice {

// Wrong usage: exit status 2 with the usage text.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

RecordStore open_store(const CommandArgs& args);

// The one operand, a number from 1.
std::int64_t number_operand(const CommandArgs& args);
// A number from 1 (what names it in a message, e.g. "--proposal").
std::int64_t positive_number(const std::string& text, const std::string& what);
// Ids and ranges ("3 4 9", "12-40"), in the order given; a repeated id is wrong usage.
std::vector<std::int64_t> id_operands(const CommandArgs& args);

// "2026-12-25 00:50:12" (UTC).
std::string time_text(std::int64_t seconds);

}  // namespace channelservice
