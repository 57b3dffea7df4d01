/*
 * Checks page and cell sizes for several sheets and grids, and that impossible sheets are refused.
 */
#include "browser/print/page_layout.h"

#include "tests/support/pictures/pictures.h"

using imagekit::Size;

namespace {

TEST(PageLayout, TakesItsProportionsFromTheSheet) {
  const struct {
    Size sheet;
    PageGrid grid;
    Size page, cell;
  } cases[] = {
      {{4800, 6600}, {2, 2, Orientation::kLandscape}, {1408, 1024}, {692, 475}},
      {{4800, 6600}, {8, 3, Orientation::kPortrait}, {1024, 1408}, {325, 129}},
      {{4760, 6814}, {1, 1, Orientation::kPortrait}, {1024, 1466}, {1024, 1441}},
      {{1024, 1447}, {1, 1, Orientation::kLandscape}, {1446, 1024}, {1446, 999}},
      {{1024, 100}, {8, 1, Orientation::kPortrait}, {1024, 100}, {1024, 1}},
  };
  // For 4800 x 6600 the long side is 1024 * 6600 / 4800 = 1408. Eight rows do not fit into 100
  // pixels, yet a cell keeps a height of 1.
  for (const auto& [sheet, grid, page, cell] : cases) {
    const PageLayout layout = ComputePageLayout(sheet, grid).value();
    EXPECT_EQ(layout.page, page);
    EXPECT_EQ(layout.cell, cell);
  }
  // Empty sheets and one far too long give no layout.
  for (const Size sheet : {Size{0, 0}, {4800, 0}, {1, 2'000'000'000}}) EXPECT_FALSE(ComputePageLayout(sheet, {}));
}

}  // namespace
