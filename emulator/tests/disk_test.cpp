/*
 * Checks the firmware's disk calls against a scratch folder that serves as the receiver's disk.
 * The tests go through the RCV_Hdd_ functions as a plug-in would, then look at the result from the
 * host's side with std::filesystem and read_file. Relative paths depend on the current folder,
 * which RCV_Hdd_ChangeDir sets, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <memory>

#include "receiver.h"
#include "scratch_disk.h"

namespace {

namespace fs = std::filesystem;
using rcvemu::Receiver;
using rcvemu::ReceiverConfig;
using rcvemu::testing::read_file;
using rcvemu::testing::ScratchFolder;
using rcvemu::testing::write_file;

class Disk : public ::testing::Test {
 protected:
  Disk() {
    fs::create_directories(disk.path() / "ProgramFiles" / "Settings");
    receiver = std::make_unique<Receiver>(ReceiverConfig{.disk = disk.path()});
  }

  // The folder the firmware shows through the running plug-in's table entry.
  static std::string firmware_folder() {
    // Follows the same words a plug-in would: the running index selects a row of RCV_TASK_WORDS
    // words, the folder word in that row holds a record's address, and one word of that record
    // points to the path text.
    auto* table = static_cast<RcvTaskWord*>(dlsym(RTLD_DEFAULT, "_rcvTask"));
    auto* index = static_cast<uint32_t*>(dlsym(RTLD_DEFAULT, "_curRcvTask"));
    auto* record = reinterpret_cast<RcvTaskWord*>(table[*index * RCV_TASK_WORDS + RCV_TASK_FOLDER_WORD]);
    return reinterpret_cast<const char*>(record[RCV_FOLDER_PATH_WORD]);
  }

  // Declared before receiver, so the receiver is destroyed first, while its disk folder still
  // exists.
  ScratchFolder disk;
  ScratchFolder outside;
  std::unique_ptr<Receiver> receiver;
};

TEST_F(Disk, ChangeDirGivesOneSuccessValueAndShowsTheLinuxPath) {
  // The success value is taken from a first good call and not written as a number: successes must
  // agree with each other, and a failure must differ.
  const dword ok = RCV_Hdd_ChangeDir("/ProgramFiles");
  EXPECT_EQ(firmware_folder(), "/mnt/hd/ProgramFiles");
  EXPECT_EQ(RCV_Hdd_ChangeDir("Settings"), ok);
  EXPECT_EQ(firmware_folder(), "/mnt/hd/ProgramFiles/Settings");
  EXPECT_NE(RCV_Hdd_ChangeDir("Missing"), ok);
  EXPECT_EQ(firmware_folder(), "/mnt/hd/ProgramFiles/Settings");  // a failed change leaves the folder
  EXPECT_EQ(RCV_Hdd_ChangeDir("/"), ok);
  EXPECT_EQ(firmware_folder(), "/mnt/hd/");
}

TEST_F(Disk, PathsNeverLeaveTheDisk) {
  // The links lead to a folder and a file that really exist on the host, so a refusal cannot be
  // due to a missing target.
  write_file(outside.path() / "secret", "host data");
  fs::create_symlink(outside.path(), disk.path() / "ProgramFiles" / "escape");
  fs::create_symlink(outside.path() / "secret", disk.path() / "ProgramFiles" / "secretlink");
  // Even "..", which from /ProgramFiles would reach no further than the disk's root, is expected
  // to be refused.
  const char* refused[] = {"..", "../..", "/ProgramFiles/../..", "escape", "escape/secret", "secretlink",
                           "/ProgramFiles/Settings/../../../etc"};
  // Relative paths in the loop are taken from here. As each refused change must leave the folder
  // alone, every case starts from the same place.
  const dword ok = RCV_Hdd_ChangeDir("/ProgramFiles");
  for (const char* path : refused) {
    SCOPED_TRACE(path);
    EXPECT_NE(RCV_Hdd_ChangeDir(path), ok);
    EXPECT_EQ(RCV_Hdd_Exist(path), 0);
    EXPECT_EQ(RCV_Hdd_Fopen(path), nullptr);
    EXPECT_EQ(RCV_Hdd_Create(path, RCV_ATTR_FILE), 0);
    EXPECT_EQ(RCV_Hdd_Delete(path), 0);
  }
  // Neither Create nor Delete may have reached the host's file through the link.
  EXPECT_EQ(read_file(outside.path() / "secret"), "host data");
  EXPECT_NE(receiver->console().find("refused disk path \"escape/secret\""), std::string::npos);
  // "." and doubled slashes are harmless.
  EXPECT_EQ(RCV_Hdd_ChangeDir("/ProgramFiles//./Settings"), ok);
}

TEST_F(Disk, FilesAreCreatedReadWrittenAndNeverTruncatedByCreate) {
  RCV_Hdd_ChangeDir("/ProgramFiles/Settings");
  ASSERT_EQ(RCV_Hdd_Create("a.txt", RCV_ATTR_FILE), 1);
  RcvFile* file = RCV_Hdd_Fopen("a.txt");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(RCV_Hdd_Fwrite("hello", 5, 1, file), 1u);
  EXPECT_EQ(RCV_Hdd_Flen(file), 5u);
  // From offset 1 of "hello" one block of 4 bytes remains, "ello". The buffer is zeroed
  // beforehand, so the text is terminated for the string comparison.
  EXPECT_EQ(RCV_Hdd_Fseek(file, 1, 0), 0u);
  char buffer[8] = {};
  EXPECT_EQ(RCV_Hdd_Fread(buffer, 4, 1, file), 1u);
  EXPECT_STREQ(buffer, "ello");
  EXPECT_EQ(RCV_Hdd_Fread(buffer, 4, 1, file), 0u);  // past the end
  RCV_Hdd_Fclose(file);

  // A second Create of the same name reports 0 and leaves the five bytes in place.
  EXPECT_EQ(RCV_Hdd_Create("a.txt", RCV_ATTR_FILE), 0);
  EXPECT_EQ(read_file(disk.path() / "ProgramFiles/Settings/a.txt"), "hello");
  EXPECT_EQ(RCV_Hdd_Create("Sub", RCV_ATTR_FOLDER), 1);
  EXPECT_TRUE(fs::is_directory(disk.path() / "ProgramFiles/Settings/Sub"));
  EXPECT_EQ(RCV_Hdd_Fopen("Sub"), nullptr);  // a folder is no file
  EXPECT_EQ(RCV_Hdd_Delete("a.txt"), 1);
  EXPECT_EQ(RCV_Hdd_Exist("a.txt"), 0);
}

TEST_F(Disk, UnknownHandlesAreRefused) {
  // A valid address that RCV_Hdd_Fopen never returned, so the calls have to recognise their own
  // handles and not just test for null.
  RcvFile* bogus = reinterpret_cast<RcvFile*>(&receiver);
  char buffer[4];
  EXPECT_EQ(RCV_Hdd_Fread(buffer, 4, 1, bogus), 0u);
  EXPECT_EQ(RCV_Hdd_Fwrite(buffer, 4, 1, bogus), 0u);
  EXPECT_EQ(RCV_Hdd_Flen(nullptr), 0u);
  RCV_Hdd_Fclose(bogus);
}

TEST_F(Disk, FindFirstCountsEntriesWithTheExtension) {
  const fs::path import = disk.path() / "ProgramFiles" / "Import";
  // Three names match: "dat" has no extension and "x.data" has a longer one. 3.dat is written
  // first, yet 1.dat is expected first, so the result must not follow the order of creation.
  for (const char* name : {"3.dat", "1.dat", "2.dat", "notes.txt", "dat", "x.data"}) write_file(import / name, "x");
  RCV_Hdd_ChangeDir("/ProgramFiles/Import");
  RcvFolderEntry entry;
  EXPECT_EQ(RCV_Hdd_FindFirst(&entry, "dat"), 3u);
  EXPECT_STREQ(entry.name, "1.dat");
  EXPECT_EQ(entry.attr, RCV_ATTR_FILE);
  EXPECT_EQ(entry.size, 1u);
  EXPECT_EQ(RCV_Hdd_FindFirst(&entry, "ini"), 0u);
  // With no match the entry's name is emptied, so the earlier "1.dat" does not linger.
  EXPECT_EQ(entry.name[0], '\0');
}

TEST_F(Disk, PlaybackAndRecordingShowInTheFirstByte) {
  RcvPlayInfo play;
  RcvRecInfo rec;
  RCV_Hdd_GetPlayInfo(&play);
  EXPECT_EQ(play.playMode, 0);
  receiver->set_playback(true);
  receiver->set_recording(1, true);
  RCV_Hdd_GetPlayInfo(&play);
  EXPECT_NE(play.playMode, 0);
  // Only slot 1 is recording; slot 0 must still read as idle, which shows the slots are kept
  // apart.
  RCV_Hdd_GetRecInfo(0, &rec);
  EXPECT_EQ(rec.recType, 0);
  RCV_Hdd_GetRecInfo(1, &rec);
  EXPECT_NE(rec.recType, 0);
}

}  // namespace
