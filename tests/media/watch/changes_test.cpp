#include <gmock/gmock.h>

#include "media/watch/change_filter.h"

namespace {

using enum ChangeKind;
using Changes = std::vector<RawChange>;

Bytes Records(std::vector<std::pair<uint32_t, std::u16string>> records) {
  ByteWriter out;
  for (size_t left = records.size(); const auto& [action, name] : records) {
    const uint32_t length = name.size() * 2, padding = length % 4;
    out.Little<uint32_t>(--left ? 12 + length + padding : 0).Little<uint32_t>(action).Little<uint32_t>(length);
    for (const char16_t unit : name) out.Little<uint16_t>(unit);
    out.Zeros(padding);
  }
  return out.Take();
}

TEST(ChangeRecords, AreReadInOrderAndStrayOnesPassedOver) {
  EXPECT_EQ(ChangeRecordWalker().Walk(
                Records({{1, u"é"}, {4, u"a"}, {5, u"bb"}, {5, u"x"}, {9, u"y"}, {3, u"c"}, {2, u"d"}})),
            (Changes{{kAdded, u"é"}, {kRenamed, u"a", u"bb"}, {kModified, u"c"}, {kRemoved, u"d"}}));
}

TEST(ChangeRecords, ARenameSplitOverTwoReadsIsOneRename) {
  ChangeRecordWalker walker;
  EXPECT_EQ(walker.Walk(Records({{1, u"a"}, {4, u"old"}})), (Changes{{kAdded, u"a"}}));
  EXPECT_EQ(walker.Walk(Records({{5, u"new"}, {4, u"gone"}})), (Changes{{kRenamed, u"old", u"new"}}));
  EXPECT_EQ(walker.Walk(Records({{1, u"b"}})), (Changes{{kRemoved, u"gone"}, {kAdded, u"b"}}));
}

TEST(ChangeRecords, AnEmptyOrDamagedReadIsALossAndPairsNothingAcrossIt) {
  Bytes cut = Records({{1, u"name"}});
  cut.pop_back();
  for (const Bytes& damaged : {Bytes(), cut}) {
    ChangeRecordWalker walker;
    walker.Walk(Records({{4, u"old"}}));
    EXPECT_EQ(walker.Walk(damaged), Changes{{kLost}});
    EXPECT_EQ(walker.Walk(Records({{5, u"other"}})), Changes{});
  }
  for (const uint8_t offset : {4, 200}) {
    Bytes astray = Records({{1, u"a"}, {1, u"b"}});
    astray[0] = offset;
    EXPECT_EQ(ChangeRecordWalker().Walk(astray), (Changes{{kAdded, u"a"}, {kLost}}));
  }
}

TEST(Wildcards, Match) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"abcbc", "a*bc", true}, {"abcd", "a?c", false},    {"x", "x**", true},   {"", "*", true},
      {"", "?", false},        {"x.TMS", "*.tms", false}, {"abc", "a?c", true}, {"*b", "*", true},
      {"ab", "", false},       {"abcb", "a*bc", false}};
  for (const auto& [name, pattern, matches] : cases)
    EXPECT_EQ(WildcardMatch(name, pattern), matches) << name << " against " << pattern;
}

TEST(ChangeFilter, FollowsItsFlags) {
  const struct {
    unsigned flags;
    const char* include;
    DirChangeRecord record;
    bool passes, asks;
  } cases[] = {
      {0x08, "", {kAdded, R"(c:\d\x)"}, true, true},
      {0x08, "*.tms;y.avi", {kAdded, R"(c:\d\s\y.avi)"}, true, true},
      {0x08, "*.tms;*.avi", {kAdded, R"(c:\d\x.TMS)"}, false, false},
      {0x08, "", {kAdded, R"(c:\d\x.bak)"}, false, false},
      {0x08, "y", {kRenamed, R"(c:\d\deep\down\x)", R"(c:\d\y)"}, true, true},
      {0x04, R"(s\*)", {kAdded, R"(c:\d\s\x)"}, true, true},
      {0x10, "x", {kAdded, R"(c:\d\x)"}, false, true},
      {0x21, "y", {kAdded, R"(c:\d\x.bak)"}, true, false},
      {0x08, "y", {kLost, R"(c:\d)"}, true, false},
      {0x40, "", {kWatchStarted}, false, false},
      {0x80, "", {kWatchStopped}, false, false},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(&one - cases);
    bool asked = false;
    const ChangeFilter filter(one.flags, R"(c:\d)", one.include, "*.bak");
    EXPECT_EQ(filter.Passes(one.record, [&] { return asked = true; }), one.passes);
    EXPECT_EQ(asked, one.asks);
  }
  EXPECT_FALSE(ChangeFilter(0x08, "c:", "", "").Passes({kAdded, "x"}, [] { return false; }));
}

}  // namespace
