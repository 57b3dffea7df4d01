/*
 * Checks the text commands that are built from a query, an image name or an upload record, without
 * any server. The listing table pairs queries with the exact command and kind word expected, and
 * the other tests feed input that must yield no command at all.
 */
#include "stores/tavrix/commands.h"

#include <gtest/gtest.h>

namespace {

CTavrixQuery SearchFor(std::vector<std::string> conditions) {
  const int32_t count = static_cast<int32_t>(conditions.size());
  return {.listKind = CTavrixQuery::kSearch, .conditionCount = count, .conditions = std::move(conditions)};
}

TEST(ListingCommand, IsWhatServersExpect) {
  const std::string first = "And\tDescription\tEqual To\tabc", second = "Or\tuser field 1\tLIKE\tO''Neil";
  // A condition has four parts between tabs: joining word, field, comparison and value. The first
  // joining word is left out, "And\tWidth" has too few parts and is passed over, and both
  // conditionCount and the vector's length bound what is used: a count of 1 drops the second
  // condition, INT32_MAX with one condition gives just that one.
  const std::tuple<CTavrixQuery, const char*, const char*> cases[] = {
      {{}, "DBList STILL 100 First\r\n", "STILL"},
      {{.listKind = 1, .maximum = 5, .startAt = 1}, "DBList ZORMessage 5 Next\r\n", "ZORMessage"},
      {{.listKind = 3, .startAt = 2, .startId = 42}, "DBList All 100 42\r\n", "All"},
      {SearchFor({}), "DBSearch STILL 100 ", "STILL"},
      {SearchFor({first, "And\tWidth", second}), R"(DBSearch STILL 100 "[Desc] = 'abc' Or [Fld1] Like 'O''Neil'")",
       "STILL"},
      {{.listKind = 0, .searchFor = 1, .conditionCount = 1, .conditions = {" \tShoe Size\tNot Equal To\t%d", second}},
       R"(DBSearch STILL 100 "[] <> '%d'")",
       "STILL"},
      {{.listKind = 0, .conditionCount = INT32_MAX, .conditions = {first}},
       R"(DBSearch STILL 100 "[Desc] = 'abc'")",
       "STILL"}};
  for (const auto& [query, command, kindWord] : cases) {
    // A refused query becomes a default Listing, so the comparisons fail instead of reading an
    // empty optional.
    const Listing listing = ListingFor(query).value_or(Listing());
    EXPECT_EQ(listing.command, command);
    EXPECT_EQ(listing.kindWord, kindWord);
  }
  EXPECT_FALSE(ListingFor({.listKind = 4}));
  EXPECT_FALSE(ListingFor({.startAt = 3}));
}

TEST(Commands, NeverCarryAControlCharacter) {
  EXPECT_FALSE(ListingFor(SearchFor({" \tWidth\tLike\t1\r\nUpdateDB RGBA"})));
  EXPECT_FALSE(ListingFor(SearchFor({" \tWidth\tLike\t1", "And\n\tWidth\tLike\t2"})));
  EXPECT_FALSE(ImageCommand(".1\nDBList"));
  // The length of 3 keeps the zero byte, at which the literal alone would end.
  EXPECT_FALSE(ImageCommand(std::string(".1\0", 3)));
  EXPECT_FALSE(UploadHeader({.id = ".1\r"}));
  EXPECT_FALSE(UploadHeader({.id = ".1", .description = "a\tb"}));
  EXPECT_FALSE(UploadHeader({.id = ".1", .fields = {"", "", "", "", "", "", "", "x\r\nStillID\t.2"}}));
}

TEST(SearchValue, MustStayInsideItsQuotes) {
  // A quote passes only as half of an adjacent pair: "''''" is two pairs, "'''" leaves one over,
  // and the two in "' '" are not neighbours.
  for (const char* value : {"", "a b%", "O''Neil", "''''", "caf\xE9"}) EXPECT_TRUE(IsSafeSearchValue(value)) << value;
  for (const char* value : {"O'Neil", "'", "'''", "' '", "a\"b", "a\tb"})
    EXPECT_FALSE(IsSafeSearchValue(value)) << value;
}

}  // namespace
