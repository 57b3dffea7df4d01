/*
 * Runs a table of texts through the parser, then formats the first record back into its text.
 */
#include "options/connection_record.h"

#include <gtest/gtest.h>

TEST(ConnectionRecord, ReadsThePlainForms) {
  using Record = FtpConnectionRecord;
  // An unknown sixth field belongs to the password, giving "p^q". The last field keeps its own
  // "^", and four fields are too few.
  const std::pair<const char*, std::optional<Record>> cases[] = {
      {"n^a^Server^u^p^Always Use Default^D/x^y", Record{"n", "a", "Server", "u", "p", kAlwaysUseDefault, "D/x^y"}},
      {"n^a^Yes^u^p", Record{"n", "a", "Yes", "u", "p", kNeverUseDefault, ""}},
      {"n^a^Yes^u^p^q", Record{"n", "a", "Yes", "u", "p^q", kNeverUseDefault, ""}},
      {"n^a^Yes^u", std::nullopt},
      {"n|a|t|u|%4|o|f", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, record] : cases) EXPECT_EQ(ParseConnectionRecord(text), record) << text;
  EXPECT_EQ(FormatConnectionRecord(*cases[0].second), cases[0].first) << "what the plain form can hold stays plain";
}
