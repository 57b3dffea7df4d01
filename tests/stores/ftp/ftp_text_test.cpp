#include <gmock/gmock.h>

#include "framework/text.h"
#include "stores/ftp/ftp_listing.h"
#include "stores/ftp/ftp_reply.h"
#include "stores/ftp/remote_path.h"

using testing::ElementsAre;

namespace {

constexpr int64_t kMarch2023 = 1'677'628'800, kDecember20th2023 = 1'703'030'400;

// Name, then d and r for the two flags, size, kind of time and time. The times are those that date(1) gives.
std::string Parsed(std::string_view line, int64_t now = kMarch2023) {
  const std::optional<FtpListEntry> entry = ParseFtpListLine(line, now);
  if (!entry) return "rejected";
  return std::string(entry->name) + '|' + (entry->tryChangeDirectory ? "d" : "") + (entry->tryRetrieve ? "r" : "") +
         '|' + (entry->size ? std::to_string(*entry->size) : "") + Format("|%d|", static_cast<int>(entry->timeKind)) +
         std::to_string(entry->time);
}

std::vector<std::string> Names(std::string_view listing, int depth = 0) {
  std::vector<std::string> names;
  const std::optional<CZovFTPResponse> records = ParseListReply(listing, depth, kMarch2023);
  for (const CZovFTPFileInfo& record : records.value()) names.push_back(record.name + (record.isFolder ? "/" : ""));
  return names;
}

}  // namespace

TEST(FtpListLine, EveryLayoutIsRead) {
  const std::pair<const char*, const char*> kCases[] = {
      {"+i12.34,m500,/,\tdocs", "docs|d||1|500"},
      {"+r,s5000000000,m4102444800,\ta b", "a b|r|5000000000|1|4102444800"},
      {"-rw-r--r--   1 ann  staff   640 Jan 29 03:26 notes.txt", "notes.txt|r|640|2|1674962760"},
      {"-rw-r--r-- 1 ann 6000000000 FEB 29  2040  lead; blank", " lead; blank|r|6000000000|3|2214086400"},
      {"drwxr-xr-x  folder  2 May 10  1998 pics", "pics|d|2|3|894758400"},
      {"lrwxrwxrwx 1 ann staff 7 Jan 25 00:17 bin -> usr/bin", "bin|dr|7|2|1674605820"},
      {"d [R----F--] boss  512 Jan 25 0:17    login", "login|d|512|2|1674605820"},
      {"LOG.TXT;3   2 30-DEC-1998 17:44 [ANN] (RWED,RWED,RE,)", "LOG.TXT|r||2|915039840"},
      {"DATA.DIR;1  2 30-DEC-1998 17:44:09 [ANN]", "DATA|d||2|915039840"},
      {"04-27-00  09:09PM       <DIR>          work", "work|d||2|956869740"},
      {"01-01-99  12:30AM   589 a b.htm", "a b.htm|r|589|2|915150600"},
      {"01-01-49  12:30PM   0 late", "late|r|0|2|2493117000"},
      {"-", "rejected"},
      {"+r,s5,", "rejected"},
      {"-rw-r--r-- 1 ann staff 640 Jan 29 03:26", "rejected"},
      {"-rw-r--r-- 1 ann staff 640 Jan 29 99 short", "rejected"},
      {"LOG.TXT;3   2 30-XYZ-1998 17:44 [ANN]", "rejected"},
      {"04-27-00  09:09PM  589 ", "rejected"},
      {"MACHINE", "rejected"},
  };
  for (const auto& [line, expected] : kCases) EXPECT_EQ(Parsed(line), expected) << line;
  EXPECT_EQ(ParseFtpListLine("+i12.34,/,\tdocs", 0)->id, "12.34");
}

TEST(FtpListLine, ADateWithoutAYearIsLessThan350DaysOld) {
  EXPECT_EQ(Parsed("- 1 a 0 Mar 20 00:00 x"), "x|r|0|2|1647734400");                     // 2022
  EXPECT_EQ(Parsed("- 1 a 0 Mar 10 00:00 x"), "x|r|0|2|1678406400");                     // 2023
  EXPECT_EQ(Parsed("- 1 a 0 Jan  1 00:00 x", kDecember20th2023), "x|r|0|2|1704067200");  // 2024
}

TEST(FtpListing, OnlyRealEntriesMakeRecords) {
  EXPECT_THAT(Names("total 12\r\n\r\n.\r\ndrwxr-xr-x 2 a a 0 May 10 1998 ..\r\nMACHINE\r\n.0001\ntotal war\nunended"),
              ElementsAre("MACHINE/", ".0001", "total war/"));
  EXPECT_THAT(Names("MACHINE\n", 2), ElementsAre("MACHINE"));

  std::string flood;
  for (int i = 0; i < 200'001; ++i) flood += "x\r\n";
  EXPECT_FALSE(ParseListReply(flood, 0, 0));
}

TEST(FtpListing, TheQueryCompletesTheRecordsThatItNames) {
  CZovFTPResponse records = ParseListReply("total 3\r\n.0001\r\n.0002\r\nlogo\r\n.0004\r\n", 0, 0).value();
  ParseFileQueryReply(
      ".0001            702  Evening news \x01\xff\r\n"
      "LOGO             714Other case\r\n"
      ".0004          500\r\n"
      ".0002            702Unended",
      records);
  std::vector<std::string> found;
  for (const CZovFTPFileInfo& record : records) found.push_back(std::to_string(record.number) + record.description);
  EXPECT_THAT(found, ElementsAre("702Evening news", "-1", "-1", "500"));

  EXPECT_THAT(ParseHostAddress("10.0.255.5"), ElementsAre(10, 0, 255, 5));
  for (const char* host : {"10..0.5", "10.0.256.5", "10.0.5", "studio"})
    EXPECT_EQ(ParseHostAddress(host), HostAddress{});
}

TEST(FtpReplies, AreTheSameHoweverTheTextIsCut) {
  const std::string_view text =
      "220-Hello\r\n221 not the end\r\n220-nor this\r\n220 End\r\n\r\n331 Next\n257-a\r\n257\r\n15";
  for (size_t step = 1; step <= text.size(); ++step) {
    FtpReplyReader reader;
    std::vector<std::string> replies;
    for (size_t at = 0; at < text.size(); at += step) {
      const std::vector<std::string> more = reader.Feed(text.substr(at, step)).value();
      replies.insert(replies.end(), more.begin(), more.end());
    }
    EXPECT_THAT(replies, ElementsAre("220-Hello", "331 Next", "257-a")) << step;
  }
}

TEST(RemotePaths, FollowTheMachinesRules) {
  EXPECT_EQ(PrepareFolderPath("/a/b/"), "CWD /a/b");
  EXPECT_EQ(PrepareFolderPath("1.2/"), "CWD 1.2/");
  EXPECT_TRUE(IsMachineFolder("1.2/A"));
  for (const char* folder : {"/home/ann/", "1.2", ".2/", "1./", "1.2.3/", "a1.2/"})
    EXPECT_FALSE(IsMachineFolder(folder)) << folder;
  EXPECT_TRUE(IsWithinRemoteFolder("d\\shows/today", "D/SHOWS"));
  EXPECT_FALSE(IsWithinRemoteFolder("D/SHOWS2", "D/SHOWS"));
}
