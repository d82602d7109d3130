#pragma once
// `channelservice preview --db DB --receiver IMAGE.json [pending|published|N..M] [--keep DIR]`: what
// the plug-in would do with these records on that receiver, without changing either.

#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "command_args.h"

namespace channelservice {

// Which records a preview walks: the pending submissions in id order, all published records, or
// the published records first to last.
struct PreviewSelection {
  enum class Source { Pending, Published, Range } source = Source::Pending;
  int first = 0, last = 0;
};
std::optional<PreviewSelection> parse_preview_selection(std::span<const std::string> operands);

// Exit status: 0 the preview ran (whatever the records did), 1 it could not run (message on err),
// 2 wrong usage.
int run_preview_command(const CommandArgs& args, std::ostream& out, std::ostream& err);

}  // namespace channelservice
