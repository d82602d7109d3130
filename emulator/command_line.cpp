/*
 * Turns the argument list into a CommandOptions in one pass from left to right. Each argument is
 * tried as a plain flag, then as --web with its optional port, then as an option that takes the
 * following argument as its value. The first problem ends the pass with a message, leaving the
 * options set so far in place. A repeated option overwrites its earlier value.
 */
#include "command_line.h"

#include <charconv>
#include <functional>
#include <map>

#include "receiver.h"

namespace rcvemu {

namespace {

// Takes plain decimal digits and nothing else: a sign, a space, trailing text as in "12x" or a
// number beyond 32 bits fails. On "12x" value has already become 12, so callers must look at the
// result first.
bool to_number(const std::string& text, uint32_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, problem] = std::from_chars(text.data(), end, value);
  return problem == std::errc() && stop == end && !text.empty();
}

// An unknown word leaves boot as it was.
bool to_boot(const std::string& text, BootReason& boot) {
  if (text == "user") boot = BootReason::user;
  else if (text == "timer") boot = BootReason::timer;
  else if (text == "manual") boot = BootReason::manual;
  else return false;
  return true;
}

using ValueSetter = std::function<bool(CommandOptions&, const std::string&)>;

// The table is built on the first call and shared afterwards. A setter returns false to reject its
// value, and parse_command_line then words the error. Paths are stored without looking at the
// disk. The --ticks setter marks ticksGiven before it checks the number, which does no harm
// because a bad number fails the whole parse.
const std::map<std::string, ValueSetter>& value_options() {
  static const std::map<std::string, ValueSetter> options = {
      {"--plugin", [](auto& o, const auto& v) { o.plugin = v; return true; }},
      {"--service-db", [](auto& o, const auto& v) { o.serviceDb = v; return true; }},
      {"--disk", [](auto& o, const auto& v) { o.disk = v; return true; }},
      {"--make-disk", [](auto& o, const auto& v) { o.makeDisk = v; return true; }},
      {"--boot", [](auto& o, const auto& v) { return to_boot(v, o.boot); }},
      {"--keys", [](auto& o, const auto& v) { o.keys = v; return true; }},
      {"--ticks", [](auto& o, const auto& v) { return o.ticksGiven = true, to_number(v, o.ticks) && o.ticks <= kMaxRunTicks; }},
      {"--pace", [](auto& o, const auto& v) { return to_number(v, o.pace) && o.pace > 0; }},
      {"--screenshots", [](auto& o, const auto& v) { o.screenshots = v; return true; }},
      {"--channel-service", [](auto& o, const auto& v) { o.channelService = v; return v.rfind("http://", 0) == 0; }},
      {"--receiver", [](auto& o, const auto& v) { o.receiver = v; return true; }},
      {"--receiver-out", [](auto& o, const auto& v) { o.receiverOut = v; return true; }},
      {"--outcomes", [](auto& o, const auto& v) { o.outcomes = v; return true; }},
      {"--scenario", [](auto& o, const auto& v) { o.scenario = v; return true; }},
      {"--out", [](auto& o, const auto& v) { o.out = v; return true; }},
  };
  return options;
}

// False means only that this is no flag; the caller then tries the other kinds of option.
bool set_flag(CommandOptions& options, const std::string& flag) {
  if (flag == "--help" || flag == "-h") options.help = true;
  else if (flag == "--version") options.version = true;
  else if (flag == "--no-wget") options.diskOptions.wget = false;
  else if (flag == "--no-busybox") options.diskOptions.busybox = false;
  else if (flag == "--logs") options.diskOptions.logs = true;
  else if (flag == "--interactive") options.interactive = true;
  else return false;
  return true;
}

}  // namespace

// The tick limit is written out in this text, so a change to kMaxRunTicks needs a change here too.
const char* command_usage() {
  return "usage: rcvemu --disk DIR [--plugin FILE] [--boot user|timer|manual] [--keys FILE] [--ticks N]\n"
         "              [--pace N] [--screenshots DIR] [--channel-service http://HOST:PORT]\n"
         "              [--receiver FILE.json] [--receiver-out FILE.json] [--outcomes FILE] [--interactive]\n"
         "       rcvemu --disk DIR --web [PORT] [--boot ...] [--channel-service URL] [--service-db FILE]\n"
         "              [--receiver FILE.json] [--receiver-out FILE.json]\n"
         "       rcvemu --scenario FILE.json [--out DIR]\n"
         "       rcvemu --make-disk DIR [--no-wget] [--no-busybox] [--logs]\n"
         "       rcvemu --help | --version\n"
         "--ticks is at most 360000 (one hour of receiver time); --interactive runs until q without it.\n";
}

bool parse_command_line(const std::vector<std::string>& arguments, CommandOptions& options, std::string& error) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    if (set_flag(options, name)) continue;
    if (name == "--web") {  // the port is optional
      uint32_t port = 0;
      // The next argument is consumed only if it is a valid port. Otherwise it is parsed as an
      // argument of its own: "--web --logs" leaves port 0, and "--web 70000" fails with 70000 as
      // the unknown argument.
      if (i + 1 < arguments.size() && to_number(arguments[i + 1], port) && port <= 65535) ++i;
      options.web = static_cast<uint16_t>(port);
      continue;
    }
    const auto option = value_options().find(name);
    if (option == value_options().end()) {
      error = "unknown argument \"" + name + "\"";
      return false;
    }
    if (i + 1 == arguments.size()) {
      error = name + " needs a value";
      return false;
    }
    // The value is taken whatever it looks like, so "--keys --logs" names a key file called --logs
    // and does not set the flag.
    const std::string& value = arguments[++i];
    if (!option->second(options, value)) {
      error = "bad value \"" + value + "\" for " + name;
      return false;
    }
  }
  // This waits until the pass is over because the options may come in any order. --web does not
  // lift the need for a disk.
  if (!options.help && !options.version && options.disk.empty() && options.makeDisk.empty() && options.scenario.empty()) {
    error = "--disk DIR (or --make-disk DIR) is required";
    return false;
  }
  return true;
}

}  // namespace rcvemu
