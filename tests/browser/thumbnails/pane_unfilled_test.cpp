// Files that declare pictures of 300 MB and more in a few bytes, through the built module.
#include "tests/browser/thumbnails/pane_support.h"
#include "tests/support/memory.h"
#include "tests/support/pictures/unfilled.h"
#include "tests/support/waiting.h"

namespace {

using PaneOfUnfilledFiles = ModuleTest;

// None is read, so each keeps the Loading picture; the pane shows no PNG files. The files are made in the pane's order,
// so the lawful picture at the end shows when the others are settled.
TEST_F(PaneOfUnfilledFiles, SettlesSoonAndCostsTheHostLittle) {
  folder.Write("Unfilled\\runs.bmp", RunsThatEndAtOnce());
  folder.Write("Unfilled\\ends.jpg", JpegEndingAtItsMark({65500, 65500}));
  folder.Write("Unfilled\\strip.tif", TiffWithAShortStrip({9000, 9000}));
  folder.Write("Unfilled\\cut.jpg", ProgressiveCutInItsFirstScan({10000, 10000}));
  folder.Write("Unfilled\\zz.jpg", PlainJpeg(0x00FF00, {800, 600}));
  folder.Write("Empty\\nothing.txt");
  OpenBrowser(folder / "Empty");
  ui::Texts unfilled = Tree().SelectedPath();
  unfilled.back() = "Unfilled";

  const ui::ListView pane = Pane();
  const auto lastShows = [&] {
    return pane.Names().size() == 5 && ImageIndexOf(pane, pane.IndexOf("zz.jpg")) >= kFirstOwnImage;
  };
  bool settledSoon = false;
  const double growth = PeakMemoryGrowth([&] {
    Tree().Select(unfilled);
    settledSoon = WaitUntil(lastShows, std::chrono::seconds(10));
  });
  EXPECT_TRUE(settledSoon) << "the pane did not settle within 10 s";
  EXPECT_LE(growth, 96) << "MiB";
  ASSERT_EQ(pane.Names(), (ui::Texts{"cut.jpg", "ends.jpg", "runs.bmp", "strip.tif", "zz.jpg"}));
  for (int row = 0; row < 4; ++row) EXPECT_EQ(ImageIndexOf(pane, row), kLoadingImage) << pane.Names()[row];
  AwaitColor(pane, "zz.jpg", 0x00FF00);
  ui::Screenshot("pane_of_unfilled_files", Browser());
}

}  // namespace
