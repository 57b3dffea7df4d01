#include "browser/print/page_layout.h"

#include <algorithm>

namespace {

constexpr int kSheetWidth = 1024;
constexpr int kGap = 25;
// More is set aside between rows than they use, which leaves a margin at the foot of the page.
constexpr int kReservedRowGap = 50;
constexpr int kFrameOverhang = 10;

int ShareOf(int length, int parts) { return std::max(1, static_cast<int>(static_cast<double>(length) / parts + 0.5)); }

}  // namespace

CellPlace PageLayout::PlaceOf(int index) const {
  const int x = (cell.width + kGap) * (index % grid.columns);
  const int y = (cell.height + kGap) * (index / grid.columns);
  return {.corner = {x, y},
          .frameEnd = {std::min(x + cell.width, page.width - 1),
                       std::min(y + cell.height + kFrameOverhang, page.height - 1)},
          .captionAnchor = {x + cell.width / 2, y + cell.height}};
}

std::optional<PageLayout> ComputePageLayout(imagekit::Size sheet, PageGrid grid) {
  if (sheet.width <= 0) return std::nullopt;
  const double scaledHeight = static_cast<double>(sheet.height) / sheet.width * kSheetWidth + 0.5;
  if (scaledHeight < 2 || scaledHeight > imagekit::kLongestSide) return std::nullopt;

  imagekit::Size page{kSheetWidth, static_cast<int>(scaledHeight) & ~1};
  if (grid.orientation == Orientation::kLandscape) std::swap(page.width, page.height);
  return PageLayout{grid,
                    page,
                    {ShareOf(page.width - kGap * (grid.columns - 1), grid.columns),
                     ShareOf(page.height - kReservedRowGap * (grid.rows - 1) - kGap, grid.rows)}};
}
