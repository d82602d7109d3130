#include "admin_commands.h"

#include <charconv>
#include <optional>

#include "record_files.h"
#include "record_json.h"
#include "record_store.h"
#include "record_summary.h"

namespace channelservice {
namespace {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::int64_t number_operand(const CommandArgs& args) {
  std::int64_t n = 0;
  const std::string& text = args.operands.empty() ? std::string() : args.operands[0];
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (args.operands.size() != 1 || ec != std::errc() || end != text.data() + text.size() || n < 1)
    throw UsageError(args.command + " needs one number from 1");
  return n;
}

RecordStore open_store(const CommandArgs& args) { return RecordStore(*args.db, Database::Mode::OpenExisting); }

int create(const CommandArgs& args, std::ostream& out) {
  RecordStore store(*args.db, Database::Mode::CreateNew);
  out << "created " << *args.db << "\n";
  return 0;
}

int add(const CommandArgs& args, std::ostream& out) {
  if (args.operands.empty()) throw UsageError("add needs record files");
  std::vector<RecordBytes> records;
  for (const std::string& file : args.operands) records.push_back(read_record_file(file));
  auto numbers = open_store(args).add_records(records);
  for (std::size_t i = 0; i < numbers.size(); ++i)
    out << "added " << args.operands[i] << " as record " << numbers[i] << "\n";
  return 0;
}

int list(const CommandArgs& args, std::ostream& out) {
  for (const StoredRecord& r : open_store(args).records()) out << r.number << "  " << record_summary(r.bytes) << "\n";
  return 0;
}

int show(const CommandArgs& args, std::ostream& out) {
  auto record = open_store(args).record(static_cast<int>(number_operand(args)));
  if (!record) throw StoreError("no record " + args.operands[0]);
  out << record_json_text(record->bytes);
  return 0;
}

std::string submission_line(const Submission& s) {
  std::string line = std::to_string(s.id) + "  " + std::string(state_name(s.state));
  if (s.publishedAs) line += " as " + std::to_string(*s.publishedAs);
  return line + "  " + record_summary(s.bytes);
}

int submissions(const CommandArgs& args, std::ostream& out) {
  for (const Submission& s : open_store(args).submissions(args.all)) out << submission_line(s) << "\n";
  return 0;
}

int submission(const CommandArgs& args, std::ostream& out) {
  auto sub = open_store(args).submission(number_operand(args));
  if (!sub) throw StoreError("no submission " + args.operands[0]);
  out << "# " << submission_line(*sub) << "\n" << record_json_text(sub->bytes);
  return 0;
}

int publish(const CommandArgs& args, std::ostream& out) {
  std::int64_t id = number_operand(args);
  int number = open_store(args).publish(id);
  out << "published submission " << id << " as record " << number << "\n";
  return 0;
}

int reject(const CommandArgs& args, std::ostream& out) {
  std::int64_t id = number_operand(args);
  open_store(args).reject(id);
  out << "rejected submission " << id << "\n";
  return 0;
}

using Command = int (*)(const CommandArgs&, std::ostream&);
struct NamedCommand {
  const char* name;
  Command run;
};
constexpr NamedCommand kCommands[] = {
    {"create", create}, {"add", add},         {"list", list},       {"show", show},
    {"submissions", submissions}, {"submission", submission}, {"publish", publish}, {"reject", reject},
};

}  // namespace

int run_admin_command(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  for (const NamedCommand& c : kCommands) {
    if (args.command != c.name) continue;
    try {
      return c.run(args, out);
    } catch (const UsageError& e) {
      err << "channelservice: " << e.what() << "\n" << kUsage;
      return 2;
    } catch (const std::runtime_error& e) {
      err << "channelservice: " << e.what() << "\n";
      return 1;
    }
  }
  err << "channelservice: unknown command " << args.command << "\n" << kUsage;
  return 2;
}

}  // namespace channelservice
