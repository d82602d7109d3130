// The upload's checks: only a complete, self-consistent form becomes a record.
#include <gtest/gtest.h>

#include <variant>

#include "support/test_support.h"
#include "upload_form.h"

using namespace channelservice;

TEST(UploadForm, AcceptsWhatThePluginSends) {
  // Service id 280 needs both of its bytes and type 1 differs from the default, so a wrong byte
  // order or an ignored type would show.
  RecordBytes record = cstest::make_record({.type = 1, .newSid = 280, .newPmt = 100, .newPcr = 255});
  auto checked = check_upload(cstest::upload_body(record));
  ASSERT_TRUE(std::holds_alternative<RecordBytes>(checked));
  EXPECT_EQ(std::get<RecordBytes>(checked), record);
}

TEST(UploadForm, RefusesBadForms) {
  // The filler 0xab puts letters into the hex text for the upper-case case. The cases that replace
  // "add=00" need the record to begin with a zero byte.
  std::string good = cstest::upload_body(cstest::make_record({.newSid = 280, .newPmt = 100, .newPcr = 255}, 0xab));
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string body = good;
    // Only the first match is replaced. A text that is not found makes replace throw, so no case
    // can pass by testing the unchanged good form.
    return body.replace(body.find(from), from.size(), to);
  };
  // Each case breaks one thing in a valid form. The value 65636 is 65536 + 100, so cutting it to
  // 16 bits would give the correct 100 and hide the error.
  struct Case {
    std::string body;
    int status;
    const char* why;
  } cases[] = {
      {replaced("add=00", "add="), 400, "399 bytes"},
      {replaced("add=", "add=00"), 400, "401 bytes"},
      {replaced("abab", "ABAB"), 400, "upper-case hex"},
      {replaced("add=00", "add=g0"), 400, "not hex"},
      {replaced("&t=0", "&t=1"), 400, "type differs from the record's type word"},
      {replaced("&t=0", "&t=2"), 400, "type out of range"},
      {replaced("&sid=280", "&sid=281"), 400, "service id differs"},
      {replaced("&pmid=100", "&pmid=65636"), 400, "above 16 bits"},
      {replaced("&pcid=255", "&pcid=-255"), 400, "sign"},
      {replaced("&pcid=255", "&pcid="), 400, "empty number"},
      {replaced("&pmid=100", ""), 400, "missing field"},
      {good + "&sid=280", 400, "field given twice"},
      {"", 400, "empty body"},
      {good + "&x=" + std::string(kLargestUploadBody, 'a'), 413, "huge body"},
  };
  for (const Case& c : cases) {
    auto checked = check_upload(c.body);
    auto* rejection = std::get_if<UploadRejection>(&checked);
    ASSERT_NE(rejection, nullptr) << c.why;
    EXPECT_EQ(rejection->status, c.status) << c.why;
  }
}
