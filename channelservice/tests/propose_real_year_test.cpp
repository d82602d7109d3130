// A real year of changes: the public 2023 and 2024 snapshots of the same eight-satellite list.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "record_kind.h"
#include "record_layout.h"
#include "record_store.h"
#include "records.h"
#include "support/test_support.h"

using namespace channelservice;
using cstest::admin;

namespace {

const std::filesystem::path kRealData = LISTWARDEN_SOURCE_DIR "/../shared/realdata";

// Reads two bytes, so the narrowing cast loses nothing.
std::uint16_t u16(const RecordBytes& r, std::size_t at) { return static_cast<std::uint16_t>(read_le(r, at, 2)); }

}  // namespace

TEST(ProposeRealYear, ProposesEveryChangeOfTheYearInOrderAndOnce) {
  const auto older = kRealData / "lamedb-2023-01-02", newer = kRealData / "lamedb-2024-01-06";
  // Both lists are needed; with either missing the test counts as skipped, not passed, and no
  // database is made.
  if (!std::filesystem::exists(older) || !std::filesystem::exists(newer))
    GTEST_SKIP() << "the real lists are not at " << kRealData << " (../shared/realdata from the project)";
  cstest::ScratchDir dir;
  const std::string db = (dir.path() / "db").string();
  ASSERT_EQ(admin({"create", "--db", db}), 0);
  std::string out;
  ASSERT_EQ(admin({"propose", "--db", db, "--from", older.string(), "--to", newer.string()}, &out), 0) << out;
  // The four kinds must add up to the total: 197 + 37 + 136 + 575 = 945.
  EXPECT_NE(out.find("changes: 945 (moved 197, system switch 37, keys changed 136, new service 575); unchanged 5437;"
                     " gone 810"), std::string::npos) << out;
  EXPECT_NE(out.find("proposal 1: filed 945 pending submissions, 0 already known"), std::string::npos) << out;
  EXPECT_NE(out.find("left out: data services 188"), std::string::npos) << out;

  // Recounted from the stored records: the kind each record gives, and the order of the kinds.
  RecordStore store(db, Database::Mode::OpenExisting);
  const auto filed = store.submissions(false);
  ASSERT_EQ(filed.size(), 945u);
  // Indexing a kind that never came up gives 0, so a missing kind fails the comparison below
  // instead of throwing.
  std::map<RecordKind, int> kinds;
  int rank = 0;
  using Stream = std::tuple<int, int, int, int, int>;  // position, old ids, new ids
  std::set<Stream> streamsSeen;
  std::optional<Stream> current;
  for (const Submission& s : filed) {
    const RecordKind kind = record_kind(s.bytes, 5);
    ++kinds[kind];
    // Moved and SystemSwitch share rank 0 and may alternate; after them the rank may only rise, to
    // 1 for changed keys and 2 for new services.
    const int kindRank = kind == RecordKind::KeysChanged ? 1 : kind == RecordKind::NewService ? 2 : 0;
    EXPECT_GE(kindRank, rank) << s.summary;
    rank = kindRank;
    if (kindRank != 0) continue;
    // A moved stream's records follow each other.
    const Stream stream{u16(s.bytes, kSatelliteOffset + 74), u16(s.bytes, kOldTransponderOffset + 12),
                        u16(s.bytes, kOldTransponderOffset + 14), u16(s.bytes, kNewTransponderOffset + 12),
                        u16(s.bytes, kNewTransponderOffset + 14)};
    // A stream is inserted only when it differs from that of the record before. For streams A, A,
    // B, A the fourth record tries to insert A again, the insert fails, and the split is reported.
    if (stream != current) EXPECT_TRUE(streamsSeen.insert(stream).second) << "stream split: " << s.summary;
    current = stream;
  }
  EXPECT_EQ(kinds[RecordKind::Moved], 197);
  EXPECT_EQ(kinds[RecordKind::SystemSwitch], 37);
  EXPECT_EQ(kinds[RecordKind::KeysChanged], 136);
  EXPECT_EQ(kinds[RecordKind::NewService], 575);

  ASSERT_EQ(admin({"propose", "--db", db, "--from", older.string(), "--to", newer.string()}, &out), 0) << out;
  EXPECT_NE(out.find("nothing new: all 945 changes are known already"), std::string::npos) << out;
  // The store opened before the second run reads the table anew here; a count above 945 would mean
  // that a known change was filed again.
  EXPECT_EQ(store.submissions(false).size(), 945u);
}
