// The archive import on archives built from a structured description, through the receiver's real
// busybox tar. The input is read four bytes at a time, each a step that adds entries: records of
// either spelling, sizes from empty to far past a record, owners with blanks, pax and GNU names,
// duplicates, links, folders, names and link targets with line breaks, other names, and runs of
// thousands of records that fill several extraction batches. Afterwards the program folder may
// hold nothing but Import with regular files <1..9999>.dat, the rest of the disk nothing new, and
// Import exactly the files a model of the rules predicts: for each accepted name, its last entry.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../listwarden/tests/update_test_archive.h"
#include "core/program_settings.h"
#include "support/fuzz_receiver.h"
#include "update/archive_import.h"

namespace {

namespace fs = std::filesystem;
using listwarden::testing::TarEntry;

constexpr std::size_t kMostEntries = 12000;
constexpr uint64_t kMostZeroBytes = 8u << 20;
const std::string kForgedLine = "-rw-r--r-- 0/0 0 2026-01-01 00:00:00 Import/9.dat";

// Mostly a few small numbers, so that names repeat; some at the top of the range and past it.
int pick_number(uint8_t b) {
  if (b < 200) return 1 + b % 24;
  if (b < 240) return 9990 + b % 10;
  return 10000 + b % 5;
}

std::string record_name(int n, bool dot) { return (dot ? "./Import/" : "Import/") + std::to_string(n) + ".dat"; }

struct Builder {
  std::vector<TarEntry> entries;
  uint64_t zeroBytes = 0;
  unsigned counter = 0;

  bool full() const { return entries.size() >= kMostEntries; }
  // Contents that tell every entry apart: a record whose last two bytes count the entries.
  std::string content(int n, uint8_t sizeClass, uint64_t& zeros) {
    zeros = 0;
    ++counter;
    switch (sizeClass % 8) {
      case 4: return "";
      case 5: return "ten bytes" + std::string(1, static_cast<char>('0' + counter % 10));
      case 6: return std::string(401, static_cast<char>(counter));
      case 7:
        if (zeroBytes + (1u << 20) <= kMostZeroBytes) {
          zeros = 1u << 20;
          zeroBytes += zeros;
          return "";
        }
        return std::string(401, 'z');
      default: {
        std::string bytes = listwarden::testing::numbered_record(n);
        bytes[398] = static_cast<char>(counter);
        bytes[399] = static_cast<char>(counter >> 8);
        return bytes;
      }
    }
  }
  void record(int n, uint8_t sizeClass, uint8_t style) {
    uint64_t zeros = 0;
    TarEntry e{record_name(n, style & 1), '0', content(n, sizeClass, zeros), ""};
    e.zeroBytes = zeros;
    if (style & 2) {
      e.owner = "John Doe";
      e.group = "staff x";
    }
    e.format = "upg"[(style >> 2) % 3];
    entries.push_back(e);
  }
  void step(const uint8_t* s) {
    const int n = pick_number(s[1]);
    switch (s[0] % 10) {
      case 0:
      case 1:
      case 2: record(n, s[2], s[3]); break;
      case 3: entries.push_back({record_name(n, s[3] & 1), s[2] & 1 ? '1' : '2', "", s[2] & 2 ? "/etc/passwd" : "Import/1.dat"}); break;
      case 4:
        if (s[2] & 1)
          entries.push_back({record_name(n, s[3] & 1) + "/x", '0', "below", ""});
        else
          entries.push_back({record_name(n, s[3] & 1), '5', "", ""});
        break;
      case 5: {
        uint64_t zeros = 0;
        entries.push_back({record_name(n, false) + "\n" + kForgedLine, '0', content(n, s[3] & 3, zeros), ""});
        break;
      }
      case 6: entries.push_back({"Import/link", '2', "", "x\n" + kForgedLine}); break;
      case 7: {
        const int start = 1 + (s[1] * 40) % ARCHIVE_MAX_RECORD;
        const int count = 1 + s[2] * 16 + (s[3] & 15);
        for (int k = 0; k < count && !full() && start + k <= ARCHIVE_MAX_RECORD; ++k) record(start + k, 0, 0);
        break;
      }
      case 8: {
        static const char* const kOthers[] = {"../x.dat", "/mnt/hd/x.dat", "Import/01.dat", "Import/1.dat.sh",
                                              "Import/sub/1.dat", "Import/../../y.dat", "./", "Import/"};
        const char* name = kOthers[s[2] % 8];
        entries.push_back({name, name[std::strlen(name) - 1] == '/' ? '5' : "03"[s[3] & 1], "x", ""});
        break;
      }
      default: entries.push_back({record_name(n, s[3] & 1), '0', "", ""}); break;
    }
  }
};

// What Import must hold afterwards: for each record name, its last entry if every entry of the
// name is a readable record-sized entry, the last one a plain file, and the sum of all of them fits.
std::map<int, std::string> expected_records(const std::vector<TarEntry>& entries) {
  struct Name {
    bool refused = false;
    char lastType = '0';
    std::string last;
    uint64_t bytes = 0;
  };
  std::map<int, Name> names;
  for (const TarEntry& e : entries) {
    if (e.type == '2' || e.type == '1') {
      if (e.linkTarget.find('\n') != std::string::npos) return {};  // the listings are out of step
    }
    if (e.name.find('\n') != std::string::npos) continue;  // tar matches no record pattern to it
    const bool dot = e.name.rfind("./Import/", 0) == 0;
    if (!dot && e.name.rfind("Import/", 0) != 0) continue;
    const std::string rest = e.name.substr(dot ? 9 : 7);
    if (rest.empty() || rest[0] == '0') continue;
    const std::size_t digits = rest.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string::npos || rest.compare(digits, 4, ".dat") != 0) continue;
    const int n = std::atoi(rest.substr(0, digits).c_str());
    if (n > ARCHIVE_MAX_RECORD) continue;
    const std::string after = rest.substr(digits + 4);
    if (!after.empty()) {  // an entry below a folder of the name: tar matches it too
      if (after[0] == '/') names[n].refused = true;
      continue;  // any other name ("Import/1.dat.sh") is no record at all
    }
    Name& name = names[n];
    const uint64_t size = listwarden::testing::content_size(e);
    if (size > ARCHIVE_ENTRY_MAX_BYTES) name.refused = true;
    name.bytes += size;
    name.lastType = e.type;
    name.last = e.content;
  }
  std::map<int, std::string> records;
  uint64_t total = 0;
  for (const auto& [n, name] : names) {
    if (name.refused || name.lastType != '0') continue;
    if (name.bytes > ARCHIVE_BATCH_MAX_BYTES || total + name.bytes > ARCHIVE_IMPORT_MAX_BYTES) continue;
    total += name.bytes;
    records[n] = name.last;
  }
  return records;
}

bool record_file_name(const std::string& name) {
  const std::size_t dot = name.find(".dat");
  if (dot == 0 || dot == std::string::npos || dot + 4 != name.size() || name[0] == '0') return false;
  for (std::size_t i = 0; i < dot; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return dot <= 4 && std::atoi(name.c_str()) >= 1 && std::atoi(name.c_str()) <= ARCHIVE_MAX_RECORD;
}

// The record files of Import, or false when the program folder holds anything else.
bool read_import(const fs::path& program, std::map<int, std::string>& records) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(program, error)) {
    if (entry.path().filename() != "Import") return false;
    if (!entry.is_directory(error) || entry.is_symlink(error)) return false;
  }
  for (const auto& entry : fs::directory_iterator(program / "Import", error)) {
    if (entry.is_symlink(error) || !entry.is_regular_file(error)) return false;
    if (!record_file_name(entry.path().filename().string())) return false;
    if (entry.file_size(error) > ARCHIVE_ENTRY_MAX_BYTES) return false;
    std::FILE* in = std::fopen(entry.path().c_str(), "rb");
    std::string bytes;
    for (int c; in != nullptr && (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<char>(c));
    if (in != nullptr) std::fclose(in);
    records[std::atoi(entry.path().filename().c_str())] = bytes;
  }
  return true;
}

bool disk_unchanged(const fs::path& root) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(root, error))
    if (entry.path().filename() != "ProgramFiles") return false;
  for (const auto& entry : fs::directory_iterator(root / "ProgramFiles", error)) {
    const auto name = entry.path().filename();
    if (name != "Settings" && name != "busybox" && name != "FirmwareQMX.dat") return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Builder builder;
  for (std::size_t at = 0; at + 4 <= size && !builder.full(); at += 4) builder.step(data + at);
  if (builder.entries.empty()) return 0;

  auto& box = fuzz::receiver({.busybox = true});
  std::error_code linked;
  fs::create_symlink("busybox", box.bin_dir() / "tar", linked);  // as the start-up links it
  const fs::path program = fuzz::disk_root() / "ProgramFiles/Settings/Listwarden";
  std::error_code error;
  fs::remove_all(program / "Import", error);
  fs::create_directories(program / "Import", error);
  if (!listwarden::testing::write_tar_gz(program / "channels.tar.gz", builder.entries)) return 0;
  last = 0;
  RCV_Hdd_ChangeDir("/ProgramFiles/Settings/Listwarden");
  ImportArchive();

  std::map<int, std::string> records;
  if (!read_import(program, records) || !disk_unchanged(fuzz::disk_root())) __builtin_trap();
  if (records != expected_records(builder.entries)) __builtin_trap();
  return 0;
}
