// Unpacking an archive from an untrusted channel service through the receiver's real busybox tar:
// only plain Import/<n>.dat entries of at most one record reach the disk, as plain files, nothing
// is written outside Import, ordinary archives import every record, and the log tells the outcome.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "support/plugin_receiver.h"
#include "update/archive_import.h"
#include "update_test_archive.h"

namespace fs = std::filesystem;
using listwarden::testing::numbered_record;
using listwarden::testing::record_entry;
using listwarden::testing::TarEntry;
using listwarden::testing::kNoChannelService;
using listwarden::testing::PluginReceiver;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Every path of the disk, with a mark for anything that is not a plain file or folder.
std::set<std::string> disk_paths(const fs::path& root) {
  // Paths are relative to the root, so a set taken before an import can be extended with the
  // expected files and compared as a whole afterwards. The iterator does not descend into linked
  // folders, so the walk stays on this disk.
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const bool plain = entry.is_regular_file() || (entry.is_directory() && !entry.is_symlink());
    paths.insert(fs::relative(entry.path(), root).string() + (plain ? "" : " (not plain)"));
  }
  return paths;
}

// Adds up the sizes of regular files, without links. Tests compare it before and after an import
// to show that no large file stays behind.
uint64_t disk_bytes(const fs::path& root) {
  uint64_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && !entry.is_symlink()) bytes += entry.file_size();
  return bytes;
}

// The record files in Import by number, with their contents.
std::map<int, std::string> import_files(const PluginReceiver& box) {
  // The number is the file name without its extension, read by atoi: "12.dat" gives 12, and a name
  // that does not start with a number gives 0.
  std::map<int, std::string> files;
  for (const auto& entry : fs::directory_iterator(box.program("Import")))
    files[std::atoi(entry.path().stem().c_str())] = box.read(entry.path());
  return files;
}

// The shell commands the import ran, from the console, and among them the tar runs.
struct ShellCount {
  int commands = 0, tarRuns = 0;
};
// A command is a console line that starts with "$ ". Its tar runs are counted separately because
// one command line can hold several.
ShellCount shell_count(const std::string& console) {
  ShellCount count;
  for (std::size_t at = 0; (at = console.find("$ ", at)) != std::string::npos; at += 2) {
    // A "$ " in the middle of a line is part of a command or its output, not a prompt.
    if (at != 0 && console[at - 1] != '\n') continue;
    ++count.commands;
    const std::string line = console.substr(at, console.find('\n', at) - at);
    // Listing runs (tar t) and extraction runs (tar x) add to the same count. Stepping one
    // character past a match lets the search go on to the next run in the same line.
    for (std::size_t tar = 0; (tar = line.find("tar t", tar)) != std::string::npos; ++tar) ++count.tarRuns;
    for (std::size_t tar = 0; (tar = line.find("tar x", tar)) != std::string::npos; ++tar) ++count.tarRuns;
  }
  return count;
}

// Starts a receiver for each test. import() writes the entries as the downloaded archive, unpacks
// it, and leaves the number of shell commands in shell_ for the test to check.
class ArchiveImportTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(box_.start()) << box_.problem(); }
  void import(const std::vector<TarEntry>& entries) {
    ASSERT_TRUE(listwarden::testing::write_tar_gz(box_.program("channels.tar.gz"), entries));
    // The console also holds what ran before, so its length is noted and only the text after it is
    // counted.
    const std::size_t consoleBefore = box_.receiver().console().size();
    ImportArchive();
    shell_ = shell_count(box_.receiver().console().substr(consoleBefore));
    // Holds for archives that are refused as well as for good ones: the archive, its listings and
    // tar's output must be gone once ImportArchive returns.
    for (const char* scratch : {"channels.tar.gz", "channels.lst", "channels.nam", "channels.err", "channels.out"})
      EXPECT_FALSE(fs::exists(box_.program(scratch))) << scratch << " is left";
  }
  PluginReceiver box_{{.channelServiceUrl = kNoChannelService, .settle = true}};
  ShellCount shell_;
};

TEST_F(ArchiveImportTest, CraftedEntriesWriteNothingOutsideImport) {
  const std::string ini = "[Listwarden]\r\nLast=0\r\n";
  // The settings file exists before the import because the hard link entry below points at it. Its
  // unchanged text later shows that the data for Import/7.dat did not go through that link.
  box_.write(box_.program("Listwarden.ini"), ini);
  // 400 bytes is the largest size accepted; the LargerThanARecord archive shows 401 being refused.
  const std::string record9(400, '9');
  // The second field is tar's type flag: 0 plain file, 1 hard link, 2 symbolic link, 3 character
  // device, 5 folder. Order matters for 9.dat and 7.dat: the link comes first, so extracting both
  // entries in turn would write the data through it.
  const std::vector<TarEntry> entries = {
      {"../escape-parent.dat", '0', "x", ""},
      {"Import/../../escape-up.dat", '0', "x", ""},
      {"/mnt/hd/ProgramFiles/escape-absolute.dat", '0', "x", ""},
      {"Import/9.dat", '2', "", "/mnt/hd/ProgramFiles/escape-symlink.dat"},  // a link first, then data
      {"Import/9.dat", '0', record9, ""},
      {"Import/dir", '2', "", "/mnt/hd/ProgramFiles"},
      {"Import/dir/5.dat", '0', "x", ""},
      {"Import/7.dat", '1', "", "Listwarden.ini"},  // a hard link onto the settings
      {"Import/7.dat", '0', "overwritten settings", ""},
      {"Import/8.dat", '3', "", ""},
      {"Import/sub/", '5', "", ""},
      {"Import/1.dat", '0', numbered_record(1), ""},
  };
  // The set is taken before the import and extended by the three expected records, so a file
  // created anywhere else on the disk, or a link in place of a record, breaks the comparison.
  std::set<std::string> expected = disk_paths(box_.disk());
  expected.insert({"ProgramFiles/Settings/Listwarden/Import/1.dat", "ProgramFiles/Settings/Listwarden/Import/7.dat",
                   "ProgramFiles/Settings/Listwarden/Import/9.dat"});

  import(entries);

  EXPECT_EQ(disk_paths(box_.disk()), expected);
  EXPECT_EQ(box_.read(box_.program("Listwarden.ini")), ini);
  EXPECT_EQ(box_.read(box_.program("Import/1.dat")), numbered_record(1));
  EXPECT_EQ(box_.read(box_.program("Import/9.dat")), record9);
  EXPECT_EQ(box_.read(box_.program("Import/7.dat")), "overwritten settings");
  // The log quotes tar's listing line, where the leading "../" is already gone. The name is still
  // refused because it is not below Import.
  EXPECT_THAT(box_.log(), HasSubstr("refused (no record file): -rw-r--r-- 0/0         1 2026-01-01 00:00:00 "
                                    "escape-parent.dat\r\n"));
  EXPECT_THAT(box_.log(), HasSubstr("refused (link, folder or device): Import/8.dat\r\n"));
  // Of twelve entries, three are records. The six without a record name are the three escapes,
  // Import/dir, Import/dir/5.dat and Import/sub/; 8.dat is the device. The remaining two, the
  // links named 9.dat and 7.dat, are not counted because a later plain entry of the same name
  // replaces them.
  EXPECT_THAT(box_.log(), HasSubstr("Archive unpacked: 3 records; 7 entries refused (6 no record file, 1 link, "
                                    "folder or device)\r\n"));
}

// An archive with its full outcome: Import must hold exactly these records, and the log must
// contain each of these lines, in any order.
struct CraftedArchive {
  const char* name;
  std::vector<TarEntry> entries;
  std::map<int, std::string> records;  // exactly the files Import holds afterwards
  std::vector<const char*> logLines;
};

TarEntry entry(const std::string& name, const std::string& content, char type = '0', const std::string& link = "") {
  return {name, type, content, link};
}
// Blanks in the owner or group add words to tar's listing line, so the entry's name cannot be
// found by counting blank-separated columns.
TarEntry owned(int n, const std::string& owner, const std::string& group) {
  TarEntry e = record_entry(n);
  e.owner = owner;
  e.group = group;
  return e;
}
// The format selects how the name is stored, p for pax and g for GNU. It matters for names longer
// than the 100 bytes of a plain tar header field.
TarEntry formatted(const std::string& name, const std::string& content, char format) {
  TarEntry e = entry(name, content);
  e.format = format;
  return e;
}

// Reads like tar's own line for an empty 9.dat. It is defined before the archives because they use
// it while they are initialised, and initialisation within a source file runs from top to bottom.
const std::string kForgedLine = "-rw-r--r-- 0/0 0 2026-01-01 00:00:00 Import/9.dat";

// A name is judged over its entries together. In LastEntryALink 1.dat, 2.dat and 3.dat end as a
// hard link, a symbolic link and a folder, so only 4.dat stays. In LargerThanARecord 3.dat is
// dropped although its last entry is good, because one of its entries is too large. The folder
// entries in DotSlashNames are not reported as refused.
const CraftedArchive kCraftedArchives[] = {
    {"DotSlashNames",
     {entry("./", "", '5'), entry("./Import/", "", '5'), entry("./Import/1.dat", numbered_record(1)),
      entry("./Import/2.dat", numbered_record(2))},
     {{1, numbered_record(1)}, {2, numbered_record(2)}},
     {"Archive unpacked: 2 records\r\n"}},
    {"OwnersWithBlanks",
     {owned(1, "John Doe", "staff"), owned(2, "a b c", "d e f"), owned(3, "keeper", "Domain Users")},
     {{1, numbered_record(1)}, {2, numbered_record(2)}, {3, numbered_record(3)}},
     {"Archive unpacked: 3 records\r\n"}},
    {"PaxAndGnuNames",
     {formatted("Import/1.dat", numbered_record(1), 'p'), formatted("Import/2.dat", numbered_record(2), 'g'),
      formatted("Import/" + std::string(150, 'x') + ".dat", "long", 'p'), record_entry(3)},
     {{1, numbered_record(1)}, {2, numbered_record(2)}, {3, numbered_record(3)}},
     {"Archive unpacked: 3 records; 1 entry refused (1 no record file)\r\n"}},
    // As with tar, the last entry of a name is what the file holds, and it holds exactly that.
    {"GoodThenDamaged",
     {record_entry(1), entry("Import/1.dat", "ten bytes!"), record_entry(2)},
     {{1, "ten bytes!"}, {2, numbered_record(2)}},
     {"Archive unpacked: 2 records\r\n"}},
    {"DamagedThenGood",
     {entry("Import/1.dat", "ten bytes!"), record_entry(2), record_entry(1)},
     {{1, numbered_record(1)}, {2, numbered_record(2)}},
     {"Archive unpacked: 2 records\r\n"}},
    {"BothSpellingsOfOneName",
     {entry("./Import/1.dat", "first"), record_entry(1), entry("./Import/2.dat", numbered_record(2)),
      entry("Import/2.dat", "")},
     {{1, numbered_record(1)}, {2, ""}},
     {"Archive unpacked: 2 records\r\n"}},
    {"LastEntryALink",
     {record_entry(1), entry("Import/1.dat", "", '1', "Import/2.dat"), record_entry(2),
      entry("Import/2.dat", "", '2', "/etc/passwd"), entry("Import/3.dat", "", '5'), record_entry(4)},
     {{4, numbered_record(4)}},
     {"Archive unpacked: 1 record; 3 entries refused (3 link, folder or device)\r\n"}},
    // tar's name Import/3.dat also matches everything below a folder of that name.
    {"RecordNameAsFolder",
     {record_entry(3), entry("Import/3.dat/x", "below"), record_entry(4)},
     {{4, numbered_record(4)}},
     {"refused (a record name used as a folder): Import/3.dat/x\r\n",
      "Archive unpacked: 1 record; 1 entry refused (1 record name used as a folder)\r\n"}},
    {"LargerThanARecord",
     {entry("Import/1.dat", std::string(401, 'x')), record_entry(2), record_entry(3),
      entry("Import/3.dat", std::string(4000, 'y')), record_entry(3)},
     {{2, numbered_record(2)}},
     {"refused (larger than a record): Import/1.dat\r\n",
      "Archive unpacked: 1 record; 2 entries refused (2 larger than a record)\r\n"}},
    // The name's rest prints as a line of its own, made here to read like an entry of 9.dat.
    {"LineBreakInAName",
     {record_entry(1), entry("Import/4.dat\n" + kForgedLine, "seven b"), record_entry(5)},
     {{1, numbered_record(1)}, {5, numbered_record(5)}},
     {"refused (line break in its name): Import/4.dat\r\n",
      "Archive unpacked: 2 records; 1 entry refused (1 line break in the name)\r\n"}},
    {"LineBreakInALinkTarget",
     {record_entry(1), entry("Import/x", "", '2', "y\n" + kForgedLine), record_entry(9)},
     {},
     {"Archive listings are out of step (a link target holds a line break); no record is read\r\n"}},
};

class CraftedArchiveImport : public ArchiveImportTest, public ::testing::WithParamInterface<CraftedArchive> {};

TEST_P(CraftedArchiveImport, ImportsWhatTarWouldKeepAndLogsTheRest) {
  import(GetParam().entries);
  // Whole maps are compared, so an extra file fails the test just as a missing or altered one
  // does.
  EXPECT_EQ(import_files(box_), GetParam().records);
  for (const char* line : GetParam().logLines) EXPECT_THAT(box_.log(), HasSubstr(line));
  // One command lists and one extracts, however the entries are made up; an archive without usable
  // records may need fewer.
  EXPECT_LE(shell_.commands, 2);
}

INSTANTIATE_TEST_SUITE_P(Archives, CraftedArchiveImport, ::testing::ValuesIn(kCraftedArchives),
                         [](const auto& info) { return std::string(info.param.name); });

// A 200 MB record compresses to a few hundred KB; it is refused from the listing and never written.
TEST_F(ArchiveImportTest, ADecompressionBombStaysOffTheDisk) {
  TarEntry bomb = entry("Import/1.dat", "");
  // 200u << 20 is 209715200 bytes of zeros, given as a count so that the test need not hold them
  // as content.
  bomb.zeroBytes = 200u << 20;
  const uint64_t before = disk_bytes(box_.disk());
  import({bomb, record_entry(2)});
  // Record 2 lies behind the large entry, so refusing that entry must not end the reading of the
  // archive.
  EXPECT_EQ(import_files(box_), (std::map<int, std::string>{{2, numbered_record(2)}}));
  EXPECT_LT(disk_bytes(box_.disk()), before + (1u << 20));
  EXPECT_THAT(box_.log(), HasSubstr("refused (larger than a record): Import/1.dat\r\n"));
}

// Many records unpack in one listing command and as few extraction runs as the command size
// allows; every record arrives whole.
TEST_F(ArchiveImportTest, ManyRecordsTakeAFewTarRuns) {
  struct Row {
    int records, mostCommands;
  };
  // A thousand records have to fit one extraction command beside the listing; 9999 may be split
  // over at most five.
  for (const Row row : {Row{1000, 2}, Row{9999, 6}}) {
    SCOPED_TRACE(row.records);
    // The fixture is shared by both rows, so the first row's records are removed; otherwise they
    // would count towards the second row's files.
    fs::remove_all(box_.program("Import"));
    fs::create_directories(box_.program("Import"));
    std::vector<TarEntry> entries;
    for (int n = 1; n <= row.records; ++n) entries.push_back(record_entry(n));
    import(entries);
    const auto files = import_files(box_);
    ASSERT_EQ(files.size(), static_cast<std::size_t>(row.records));
    // The samples cover names of one to four digits and both ends of the range, where splitting
    // the names over several commands could lose or mix up a record.
    for (int n : {1, 9, 10, 99, 100, 999, row.records}) EXPECT_EQ(files.at(n), numbered_record(n)) << n;
    EXPECT_LE(shell_.commands, row.mostCommands);
    // There is one tar run more than there are commands, as when the listing command runs tar
    // twice and each extraction once: two commands give three runs.
    EXPECT_EQ(shell_.tarRuns, shell_.commands + 1);
    EXPECT_THAT(box_.log(), HasSubstr("Archive unpacked: " + std::to_string(row.records) + " records\r\n"));
  }
}

// An archive cut off in the middle still lists and extracts its first entries: those that arrived
// whole are unpacked, byte for byte, and the rest are reported.
TEST_F(ArchiveImportTest, ACutArchiveYieldsItsWholeRecordsBeforeTheCut) {
  std::vector<TarEntry> entries;
  for (int n = 1; n <= 2000; ++n) {
    entries.push_back(record_entry(n));
    // Mixing the record's number into its bytes makes the records differ, so the compressed
    // archive is large enough for a cut at half its length to fall well inside the records.
    for (char& c : entries.back().content) c = static_cast<char>(c ^ (n * 131));  // less compressible
  }
  const std::string archive = listwarden::testing::archive_bytes(entries);
  box_.write(box_.program("channels.tar.gz"), archive.substr(0, archive.size() / 2));
  ImportArchive();
  const auto files = import_files(box_);
  // The exact number depends on the compression, so only the range is fixed: more than 100 shows
  // that records before the cut were kept, fewer than 2000 that the cut took effect.
  ASSERT_GT(files.size(), 100u);
  ASSERT_LT(files.size(), 2000u);
  for (const auto& [n, bytes] : files) {
    // Records count from 1 and the vector from 0, so record n is entries[n - 1]. A last record
    // that was only partly extracted would fail here.
    ASSERT_EQ(bytes, entries[n - 1].content) << n;
    // With a predecessor required for each number above 1, the files form one unbroken run from 1
    // up to the cut.
    ASSERT_TRUE(files.count(n - 1) || n == 1) << "a gap before " << n;
  }
  EXPECT_THAT(box_.log(), HasSubstr("Archive is damaged; the entries before the damage are read: tar: "));
  // The text stops at "records" because a count of refused entries may follow it.
  EXPECT_THAT(box_.log(), HasSubstr("Archive unpacked: " + std::to_string(files.size()) + " records"));
}

// A listing past its bound is cut there (tar is stopped by the shell's file size limit): the
// records listed before the cut are unpacked, those after it are not, and no listing file is left.
TEST_F(ArchiveImportTest, AListingPastItsBoundIsReadUpToTheCut) {
  // Record 1 comes before the long names and record 2 after them. 9000 names of more than 1000
  // characters make over 9000000 bytes of listing, past the bound of 8388608, so record 2 falls
  // behind the cut.
  std::vector<TarEntry> entries = {record_entry(1)};
  for (int n = 0; n < 9000; ++n) {
    entries.push_back(entry("junk/" + std::to_string(n) + std::string(1000, 'x'), ""));
    entries.back().format = 'g';
  }
  entries.push_back(record_entry(2));
  const uint64_t before = disk_bytes(box_.disk());
  import(entries);
  EXPECT_EQ(import_files(box_), (std::map<int, std::string>{{1, numbered_record(1)}}));
  EXPECT_THAT(box_.log(), HasSubstr("Archive listing is longer than 8388608 bytes; the entries after that are not "
                                    "read\r\n"));
  // A cut listing must not be taken for listings that disagree, since in that case no record is
  // read and record 1 would be lost too.
  EXPECT_THAT(box_.log(), Not(HasSubstr("out of step")));
  EXPECT_LT(disk_bytes(box_.disk()), before + (1u << 20));
}

struct UnusableArchive {
  const char* name;
  std::string bytes;
  const char* logLine;
};

// Compresses through a scratch file, as gzopen works on files. The process id in its name keeps
// test processes running side by side from overwriting each other's file.
std::string gzip_of(const std::string& data) {
  const fs::path scratch = fs::temp_directory_path() / ("lw-gz-" + std::to_string(getpid()));
  gzFile out = gzopen(scratch.c_str(), "wb");
  gzwrite(out, data.data(), static_cast<unsigned>(data.size()));
  // Closing writes the remaining data and the gzip trailer, so it has to come before the file is
  // read back.
  gzclose(out);
  std::ifstream in(scratch, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  fs::remove(scratch);
  return bytes;
}

class UnusableArchiveImport : public ArchiveImportTest, public ::testing::WithParamInterface<UnusableArchive> {};

// Writes the bytes directly instead of calling import(), which can only build well-formed
// archives. The archive and tar's error text must be removed after a failure too, and no "Archive
// unpacked" line may claim success.
TEST_P(UnusableArchiveImport, SaysWhatTarSaid) {
  box_.write(box_.program("channels.tar.gz"), GetParam().bytes);
  ImportArchive();
  EXPECT_TRUE(import_files(box_).empty());
  EXPECT_THAT(box_.log(), HasSubstr(GetParam().logLine));
  EXPECT_THAT(box_.log(), Not(HasSubstr("Archive unpacked")));
  EXPECT_FALSE(fs::exists(box_.program("channels.tar.gz")));
  EXPECT_FALSE(fs::exists(box_.program("channels.err")));
}

// Kept in a variable because the Truncated row needs both the bytes and their length. It stands
// above the rows so that it is initialised before they use it.
const std::string kTwentyRecords = listwarden::testing::records_archive(20);

// Where the data is not gzip at all, tar's whole message is checked; elsewhere only its start is.
// GzipOfNoTar decompresses properly but holds no tar header. Truncated lacks just the last 40
// bytes, and still none of its twenty records may appear in Import.
INSTANTIATE_TEST_SUITE_P(
    Archives, UnusableArchiveImport,
    ::testing::Values(
        UnusableArchive{"Empty", "", "Archive could not be read: tar: "},
        UnusableArchive{"NotGzip", "this is no gzip data\n", "Archive could not be read: tar: invalid magic\r\n"},
        UnusableArchive{"ErrorPage", "<html><body><h1>404 Not Found</h1></body></html>\n",
                        "Archive could not be read: tar: invalid magic\r\n"},
        UnusableArchive{"GzipOfNoTar", gzip_of(std::string(3000, 'x')), "Archive could not be read: tar: "},
        UnusableArchive{"Truncated", kTwentyRecords.substr(0, kTwentyRecords.size() - 40),
                        "Archive could not be read: tar: "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
