#include "browser/dialogs/message_block.h"

#include <gtest/gtest.h>

using namespace std::string_view_literals;
using enum NumberingMode;

namespace {

using Paths = std::vector<std::string>;

// The new paths, or the refusal.
std::string Outcome(const Paths& sources, const BlockTarget& target) {
  BlockRecords records = BuildRecords(sources);
  if (const auto refusal = NumberBlock(records, target)) return *refusal;
  std::string paths;
  for (const BlockRecord& record : records) paths += (paths.empty() ? "" : " ") + record.newPath;
  return paths;
}

const std::string kOverlap = "Message numbers overlap, cannot perform Block operation";

}  // namespace

TEST(MessageBlock, IsNumberedOrRefused) {
  const Paths block{R"(C:\A\00000010.tms)", R"(C:\A\news.tms)", R"(C:\A\00000005.tms)", R"(C:\A\00000007.TMS)"};
  const std::string outOfRange = "Message numbers must be between 0 and 99999999";
  const std::pair<BlockTarget, std::string> cases[] = {
      {{"D:", kCompress, 20}, R"(D:\00000020.tms D:\00000021.tms D:\00000022.tms)"},
      {{R"(D:\)", kRenumber, 20}, R"(D:\00000020.tms D:\00000022.tms D:\00000025.tms)"},
      {{"D:", kNoChange, 20}, R"(D:\00000005.tms D:\00000007.tms D:\00000010.tms)"},
      {{"D:", kRenumber, 7}, R"(D:\00000007.tms D:\00000009.tms D:\00000012.tms)"},
      {{"D:", kCompress, 9997, true}, R"(D:\.9997 D:\.9998 D:\.9999)"},
      {{"D:", kRenumber, 99999994}, R"(D:\99999994.tms D:\99999996.tms D:\99999999.tms)"},
      {{R"(C:\A)", kRenumber, 11}, R"(C:\A\00000011.tms C:\A\00000013.tms C:\A\00000016.tms)"},
      {{R"(c:\a\)", kNoChange}, "Cannot move or copy the same messages to the same folder"},
      {{R"(C:\A)", kRenumber, 7}, kOverlap},
      {{R"(C:\A)", kCompress, 3}, kOverlap},
      {{"D:", kCompress, -1}, outOfRange},
      {{"D:", kRenumber, 99999995}, outOfRange},
      {{"D:", kRenumber, INT32_MAX}, outOfRange},
      {{"D:", kCompress, 9998, true}, "Message numbers must be between 0 and 9999"},
  };
  for (const auto& [target, outcome] : cases) EXPECT_EQ(Outcome(block, target), outcome) << target.firstNumber;

  EXPECT_EQ(Outcome({R"(C:\A\5.tms)", R"(C:\B\05.tms)"}, {"D:", kNoChange}), kOverlap);
  EXPECT_EQ(Outcome({}, {"D:", kRenumber}), "");
}

TEST(MessageBlock, StaysInAFolderThatIsSpeltAnotherWay) {
  // D: leads to the folder C:\A, and the folder C:\Gone cannot be opened.
  const FolderIdentityOf identityOf = [](const std::string& folder) -> std::optional<FolderIdentity> {
    if (folder == R"(C:\Gone\)") return std::nullopt;
    return FolderIdentity(1, folder == R"(C:\B\)" ? 2 : 1);
  };
  const Paths block{"C:/A/00000005.tms", R"(D:\00000006.tms)", R"(C:\A\00000007.tms)"};
  const std::pair<BlockTarget, std::string> cases[] = {
      {{R"(C:\A)", kCompress, 6, false, identityOf}, kOverlap},
      {{R"(C:\A)", kNoChange, 0, false, identityOf}, "Cannot move or copy the same messages to the same folder"},
      {{R"(C:\A)", kCompress, 8, false, identityOf}, R"(C:\A\00000008.tms C:\A\00000009.tms C:\A\00000010.tms)"},
      {{R"(C:\B)", kCompress, 6, false, identityOf}, R"(C:\B\00000006.tms C:\B\00000007.tms C:\B\00000008.tms)"},
      {{R"(C:\Gone)", kCompress, 6, false, identityOf}, R"(Cannot access C:\Gone\)"},
  };
  for (const auto& [target, outcome] : cases) EXPECT_EQ(Outcome(block, target), outcome) << target.folder;
  EXPECT_EQ(Outcome({R"(C:\Gone\00000005.tms)"}, {R"(C:\B)", kCompress, 5, false, identityOf}),
            R"(Cannot access C:\Gone\)");
  EXPECT_EQ(Outcome({R"(c:\gone\00000005.tms)"}, {R"(C:\Gone)", kCompress, 5, false, identityOf}), kOverlap);
}

TEST(MessageBlock, IsReadWithinItsSize) {
  EXPECT_EQ(AsText(BuildBlockData(Paths{"1.tms", "2.tms"})), "1.tms\0002.tms\0\0"sv);
  const std::pair<std::string_view, std::optional<Paths>> cases[] = {
      {"1.tms\0002.tms\0\0"sv, Paths{"2.tms", "1.tms"}},
      {"1.tms\0\0padding"sv, Paths{"1.tms"}},
      {"\0"sv, Paths{}},
      {""sv, std::nullopt},
      {"1.tms"sv, std::nullopt},
      {"1.tms\0"sv, std::nullopt},
      {"C:\\A\\.*\0\0"sv, std::nullopt},
      {"C:\\A\\\0\0"sv, std::nullopt},
  };
  for (const auto& [data, paths] : cases) EXPECT_EQ(ParseBlockData(AsBytes(data)), paths) << data;
}
