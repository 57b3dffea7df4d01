#include "browser/document/clipboard_blocks.h"

#include <gtest/gtest.h>

#include "framework/text.h"

namespace {

using Paths = std::vector<std::string>;

// "|" stands for a zero byte.
Bytes Block(std::string_view text) { return ByteWriter().Append(AsBytes(ReplaceAll(text, '|', '\0'))).Take(); }

Bytes DropBlock(uint32_t listOffset, bool isWide, std::string_view list) {
  return ByteWriter().Little<uint32_t>(listOffset).Zeros(12).Little<uint32_t>(isWide).Append(Block(list)).Take();
}

std::optional<Paths> Parse(ByteSpan block) {
  return ParseDropFiles(block, [](std::wstring_view wide) { return std::string(wide.begin(), wide.end()); });
}

TEST(DropFiles, AreWrittenInAnsiAndReadInBothWidths) {
  const Paths paths{"C:\\a", "b"};
  EXPECT_EQ(BuildDropFiles(paths), DropBlock(20, false, "C:\\a|b||"));
  EXPECT_EQ(Parse(DropBlock(22, false, "..C:\\a|b||slack")), paths);
  EXPECT_EQ(Parse(DropBlock(20, true, "C|:|\\|a|||b|||||")), paths);
}

TEST(DropFiles, AreReadWithinTheirBlock) {
  for (const Bytes& block : {Block("short"), DropBlock(20, false, "a|b"), DropBlock(20, false, "a|"),
                             DropBlock(20, true, "a||||"), DropBlock(4, false, "a||"), DropBlock(~0u, false, "a||")})
    EXPECT_EQ(Parse(block), std::nullopt) << AsText(block);
}

TEST(RemoteSelection, TravelsWithoutItsPassword) {
  const std::pair<RemoteSelection, const char*> cases[] = {
      {{"10.0.0.5", "op", {{"D/SHOWS/.0007", 1234}, {"D/SHOWS/SUB/"}}},
       "10.0.0.5|op|~~~~|D/SHOWS/.0007|1234|D/SHOWS/SUB/||"},
      {{"", "", {{"a", 0}}}, "|~~~~|~~~~|a|0||"},
  };
  for (const auto& [selection, text] : cases) {
    EXPECT_EQ(BuildRemoteSelection(selection), Block(text));
    EXPECT_EQ(ParseRemoteSelection(Block(text)), selection);
  }
}

TEST(RemoteSelection, RefusesMalformedBlocks) {
  for (const char* text : {"", "h|u||", "h|u|~~~~|a|1|", "h|u|~~~~|a||", "h|u|~~~~|a|b||", "h|u|~~~~|a\r\nDELE b|1||"})
    EXPECT_EQ(ParseRemoteSelection(Block(text)), std::nullopt) << text;
}

TEST(RemoteSelection, TakesThePasswordOfTheFirstConnectionWithItsAddressAndUser) {
  const auto connection = [](const char* address, const char* user, const char* password) {
    return FtpConnectionRecord{"", address, kOrrelanType, user, password, "", ""};
  };
  const FtpConnectionRecord connections[] = {connection("a", "op", "1"), connection("b", "", "2"),
                                             connection("b", "op", "3"), connection("b", "op", "4")};
  EXPECT_EQ((RemoteSelection{"b", "op", {}}).FindPassword(connections), "3");
  EXPECT_EQ((RemoteSelection{"b", "", {}}).FindPassword(connections), "2");
  EXPECT_EQ((RemoteSelection{"B", "op", {}}).FindPassword(connections), "");
}

}  // namespace
