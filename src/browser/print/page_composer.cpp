#include "browser/print/page_composer.h"

#include <algorithm>

#include "browser/print/caption.h"
#include "framework/text.h"
#include "imagekit/draw.h"
#include "resources/names.h"

using imagekit::kOk;

namespace {

constexpr uint32_t kPaper = 0xFFFFFF;
constexpr double kThreeQuarterTurn = 4.712388981;

// Gives the picture's size in its file.
imagekit::Size DrawPicture(CISImageEx& page, const std::string& path, imagekit::Point corner, imagekit::Size box) {
  CISImageEx picture;
  if (picture.LoadReduced(path, box) != kOk) return {};
  const imagekit::Size fullSize = picture.FullSize();
  if (picture.ResizeToFit(box) == kOk) page.Overlay(picture, corner.x, corner.y);
  return fullSize;
}

void DrawCell(CISImageEx& page, const PrintRowInfo& row, const CellPlace& place, imagekit::Size box) {
  const imagekit::Size fullSize = DrawPicture(page, row.path, place.corner, box);
  imagekit::DrawRectangle(page.GetImage(), place.corner, place.frameEnd, imagekit::kBlack);
  const CISImageEx caption = RenderCaption(CaptionOf(row, fullSize));
  page.Overlay(caption, place.captionAnchor.x - caption.Width() / 2, place.captionAnchor.y);
}

// The file always stands upright like the sheet, and holds JPEG data whatever its name says.
bool OutputPage(std::span<const PrintRowInfo> rows, const PageLayout& layout, const std::string& path) {
  CISImageEx page;
  if (page.Create(layout.page.width, layout.page.height, 24) != kOk) return false;
  page.Fill(kPaper);
  for (int index = 0; const PrintRowInfo& row : rows) DrawCell(page, row, layout.PlaceOf(index++), layout.cell);

  const double turn = layout.grid.orientation == Orientation::kLandscape ? kThreeQuarterTurn : 0;
  return page.Rotate(turn, kPaper, true) == kOk && page.SaveFile(path, ImageFormat::kJpeg) == kOk;
}

}  // namespace

void WritePages(std::span<const PrintRowInfo> rows, const PageLayout& layout) {
  for (int number = 1; !rows.empty(); ++number) {
    const size_t count = std::min<size_t>(rows.size(), layout.CellCount());
    const std::string path = Format(fixed_path::kPrintPage, number);
    if (!OutputPage(rows.first(count), layout, path)) throw PageNotWritten(path);
    rows = rows.subspan(count);
  }
}

std::string CaptionOf(const PrintRowInfo& row, imagekit::Size fullSize) {
  const std::string name = GetFileNameExt(row.name);
  return row.IsImageFile() ? Format("%s %d x %d", name.c_str(), fullSize.width, fullSize.height)
                           : Format("%s  Frame: %ld", name.c_str(), row.frame);
}
