/*
 * Times a contact sheet of 64 JPEG pictures against ImageMagick's montage on the same files, then
 * compares the memory that one page and ten pages take. The layout is computed once and its cell
 * size is also passed to montage, so that both reduce the pictures to the same bounds.
 */
#include <gtest/gtest.h>

#include "bench/measure.h"
#include "browser/print/page_composer.h"
#include "framework/text.h"
#include "tests/support/scratch.h"

namespace {

TEST(Print, ContactSheet) {
  constexpr int kCells = 64;
  const ScratchFolder folder;
  folder.Run("convert -seed 1 -size 1920x1080 plasma: -blur 0x1 -quality 85 first.jpeg");
  const Bytes file = ReadBytes(folder / "first.jpeg");
  for (int i = 0; i < kCells; ++i) folder.Write(Format("%d.jpg", i), file);
  std::vector<PrintRowInfo> rows;
  // Ten pages of rows share 64 files: row 64 is 0.jpg again.
  for (int i = 0; i < 10 * kCells; ++i)
    rows.push_back(PrintRowInfo::ForImageFile(folder / Format("%d.jpg", i % kCells)));

  const PageLayout layout = ComputePageLayout({4800, 6600}, {8, 8}).value();
  const auto writeOnePage = [&] { WritePages(std::span(rows).first(kCells), layout); };
  // Reducing each picture as it is read keeps the peer within its memory limit, and off the disk.
  const std::string montage = Format(
      "MAGICK_THREAD_LIMIT=1 montage -font /usr/share/wine/fonts/tahoma.ttf -label '%%f %%G' '*.jpg[%dx%d]' -tile 8x8 "
      "-geometry +12+0 -bordercolor black -border 1 -quality 75 sheet.jpeg",
      layout.cell.width, layout.cell.height);
  const double ours = bench::BestOf(3, writeOnePage);
  const double peer = bench::BestOf(2, [&] { folder.Run(montage); });
  bench::ReportRatio("A page of 8 x 8 JPEG files of 1920 x 1080", ours, "montage", peer, 1.0);

  const double onePage = bench::PeakMemoryGrowth(writeOnePage);
  const double tenPages = bench::PeakMemoryGrowth([&] { WritePages(rows, layout); });
  bench::ReportAmount("Memory for one page", onePage, "MiB", 32);
  // The limit follows from the row above: if one page took 20 MiB, ten may take 22, so pictures
  // kept from page to page would miss it.
  bench::ReportAmount("Memory for ten pages", tenPages, "MiB", onePage + 2);
}

}  // namespace
