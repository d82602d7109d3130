#include "admin_commands.h"

#include "command_support.h"
#include "propose_command.h"
#include "record_files.h"
#include "record_json.h"
#include "record_store.h"
#include "record_summary.h"
#include "sqlite_db.h"
#include "submission_commands.h"

namespace channelservice {
namespace {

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

// A withdrawn record is listed with what it was; receivers get its filler.
std::string record_line(const StoredRecord& r) {
  if (!r.withdrawal) return std::to_string(r.number) + "  " + record_summary(r.bytes);
  std::string why = r.withdrawal->reason.empty() ? "" : " (" + r.withdrawal->reason + ")";
  return std::to_string(r.number) + "  withdrawn " + time_text(r.withdrawal->withdrawn) + why + ": " +
         record_summary(r.withdrawal->original);
}

int list(const CommandArgs& args, std::ostream& out) {
  const std::vector<StoredRecord> all = open_store(args).records();
  if (all.empty()) out << "no records\n";
  for (const StoredRecord& r : all) out << record_line(r) << "\n";
  return 0;
}

int show(const CommandArgs& args, std::ostream& out) {
  auto record = open_store(args).record(static_cast<int>(number_operand(args)));
  if (!record) throw StoreError("no record " + args.operands[0]);
  if (record->withdrawal) {
    out << "# " << record_line(*record) << "\n# served as a record for position 3599 that every receiver skips;"
        << " the original:\n";
    out << record_json_text(record->withdrawal->original);
    return 0;
  }
  out << record_json_text(record->bytes);
  return 0;
}

int withdraw(const CommandArgs& args, std::ostream& out) {
  const std::int64_t number = number_operand(args);
  if (number > kLastRecordNumber) throw StoreError("no record " + args.operands[0]);
  open_store(args).withdraw(static_cast<int>(number), args.reason.value_or(""));
  out << "withdrew record " << number << "; receivers skip it from now on\n";
  return 0;
}

using Command = int (*)(const CommandArgs&, std::ostream&);
struct NamedCommand {
  const char* name;
  Command run;
};
constexpr NamedCommand kCommands[] = {
    {"create", create},
    {"add", add},
    {"list", list},
    {"show", show},
    {"withdraw", withdraw},
    {"propose", propose_command},
    {"proposals", proposals_command},
    {"submissions", submissions_command},
    {"submission", submission_command},
    {"publish", publish_command},
    {"reject", reject_command},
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
    } catch (const DatabaseError& e) {
      // SQLite's messages do not say which file; the keeper may work with several databases.
      const std::string text = e.what();
      err << "channelservice: " << (text.find(*args.db) == std::string::npos ? *args.db + ": " : "") << text << "\n";
      return 1;
    } catch (const std::runtime_error& e) {
      err << "channelservice: " << e.what() << "\n";
      return 1;
    }
  }
  err << "channelservice: unknown command " << args.command << "\n" << kUsage;
  return 2;
}

}  // namespace channelservice
