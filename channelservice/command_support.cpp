#include "command_support.h"

#include <charconv>
#include <ctime>
#include <optional>
#include <set>

namespace channelservice {
namespace {

// The largest range one command takes; far above the records a year of changes gives.
constexpr std::int64_t kLargestRange = 100000;

std::optional<std::int64_t> parse_positive(std::string_view text) {
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < 1) return std::nullopt;
  return n;
}

}  // namespace

RecordStore open_store(const CommandArgs& args) { return RecordStore(*args.db, Database::Mode::OpenExisting); }

std::int64_t number_operand(const CommandArgs& args) {
  auto n = args.operands.size() == 1 ? parse_positive(args.operands[0]) : std::nullopt;
  if (!n) throw UsageError(args.command + " needs one number from 1");
  return *n;
}

std::int64_t positive_number(const std::string& text, const std::string& what) {
  auto n = parse_positive(text);
  if (!n) throw UsageError(what + " needs a number from 1, not '" + text + "'");
  return *n;
}

std::vector<std::int64_t> id_operands(const CommandArgs& args) {
  std::vector<std::int64_t> ids;
  std::set<std::int64_t> named;
  for (const std::string& word : args.operands) {
    const std::size_t dash = word.find('-');
    auto first = parse_positive(std::string_view(word).substr(0, dash));
    auto last = dash == std::string::npos ? first : parse_positive(std::string_view(word).substr(dash + 1));
    if (!first || !last || *last < *first || *last - *first >= kLargestRange)
      throw UsageError(args.command + ": '" + word + "' is neither an id nor a range FIRST-LAST of ids from 1");
    for (std::int64_t id = *first; id <= *last; ++id) {
      if (!named.insert(id).second)
        throw UsageError(args.command + ": submission " + std::to_string(id) + " is named twice");
      ids.push_back(id);
    }
  }
  return ids;
}

std::string time_text(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

}  // namespace channelservice
