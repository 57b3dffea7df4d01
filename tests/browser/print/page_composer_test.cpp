// The pages as ImageMagick sees them.
#include "browser/print/page_composer.h"

#include "browser/print/caption.h"
#include "framework/text.h"
#include "imagekit/draw.h"
#include "tests/support/pictures/pictures.h"

using namespace imagekit;

namespace {

// Lays the whole page over a small image, moved left and up by the corner. For the corner {717,
// 500} the page starts at {-717, -500}, so its pixel at 717, 500 lands at 0, 0.
Image Crop(const Image& page, Point corner, Size size) {
  Image part(size, 24);
  OverlayImage(part, page, {-corner.x, -corner.y}, 1.0);
  return part;
}

// Compares by likeness, not pixel for pixel, because the pages are JPEG files and their colors are
// not kept exactly.
testing::AssertionResult IsFilled(const Image& page, Point corner, Size size, Color color) {
  Image plain(size, 24);
  FillRect(plain, {}, size, color);
  return LooksLike(Crop(page, corner, size), plain, 90);
}

class PageComposerTest : public testing::Test {
 protected:
  // Runs after a failed test too, so a page left behind cannot pass for one written by the next
  // test. The names are fixed, so two of these tests cannot run at the same time.
  ~PageComposerTest() override {
    for (const int number : {1, 2}) DeleteFile(PagePath(number).c_str());
  }

  static std::string PagePath(int number) { return Format(R"(c:\JXPrintPage%d.bmp)", number); }
  void Add(const std::string& path) { rows.push_back(PrintRowInfo::ForImageFile(path)); }
  // The layout has to exist for the grid: value() throws if it does not.
  void Write(PageGrid grid) { WritePages(rows, ComputePageLayout({4800, 6600}, grid).value()); }

  // Page files hold JPEG data in spite of their extension, and they are upright even for
  // landscape. Turning one by 90 degrees makes 1024 x 1408 into 1408 x 1024 again.
  Image ReadPage(int number, int degreesBack = 0) {
    folder.Write("page", ReadBytes(PagePath(number)));
    EXPECT_EQ(folder.Run("identify -format '%m %w %h' page"), "JPEG 1024 1408");
    folder.Run(Format("convert page -rotate %d page.bmp", degreesBack));
    return ReadWithMagick(folder, "page.bmp");
  }

  ScratchFolder folder;
  std::vector<PrintRowInfo> rows;
};

// Two rows of two cells hold four pictures, so the fifth starts a second page and no third is
// written.
TEST_F(PageComposerTest, FiveRowsMakeTwoLandscapePages) {
  for (const char* name : {"a.jpg", "b.tga", "c.tif", "d.bmp", "e.jpg"})
    Add(WriteWithMagick(folder, TestPicture({1384, 950}), name, "-orient top-left"));
  Write({2, 2, Orientation::kLandscape});
  EXPECT_FALSE(PathExists(PagePath(3)));

  const Image first = ReadPage(1, 90);
  // Cells are 692 wide and the second column starts at 717. That would end at 1409, one past the
  // page, so 691 columns are compared.
  for (const Point corner : {Point{0, 0}, {717, 0}, {0, 500}, {717, 500}})
    EXPECT_TRUE(ShowsTestPicture(Crop(first, corner, {691, 475})));
  EXPECT_TRUE(IsFilled(first, {696, 0}, {16, 1024}, kWhite));
  // The pictures of the lower row end at 975, so a black line beside 978 to 984 can only be the
  // frame.
  EXPECT_TRUE(IsFilled(first, {1407, 978}, {1, 7}, kBlack)) << "the frame's right edge is drawn onto the page";

  // The size in the file, though the JPEG is decoded at half of it.
  const CISImageEx caption = RenderCaption("a.jpg 1384 x 950");
  // An empty caption would make the comparison below meaningless.
  ASSERT_GT(caption.Width(), 80);
  EXPECT_TRUE(LooksLike(Crop(first, {346 - caption.Width() / 2, 475}, caption.FullSize()), caption.GetImage(), 110));

  const Image second = ReadPage(2, 90);
  EXPECT_TRUE(ShowsTestPicture(Crop(second, {}, {692, 475})));
  EXPECT_TRUE(IsFilled(second, {700, 0}, {708, 1024}, kWhite));
  EXPECT_TRUE(IsFilled(second, {0, 500}, {1408, 524}, kWhite));
}

// Decoded at half its size into its cell, a progressive JPEG holds all its coefficients, 4 MB here: more than the fifth
// of the limit that a thumbnail's load is given, but a page's cells are given a whole load.
TEST_F(PageComposerTest, APictureIsGivenAsMuchAsAWholeLoad) {
  Add(WriteWithMagick(folder, TestPicture({1384, 950}), "a.jpg", "-interlace JPEG -orient top-left"));
  // A fifth of 16 MB is about 3.2 MB, too little for the 4 MB of coefficients, while the whole
  // limit is enough.
  const LowerLimit limit(16 << 20);
  Write({2, 2, Orientation::kLandscape});
  EXPECT_TRUE(ShowsTestPicture(Crop(ReadPage(1, 90), {}, {691, 475})));
}

// The 100 x 50 picture grows to 500 x 250 and is centered in its cell, (667 - 250) / 2 = 208 from
// the top. The two files that cannot be read leave a white cell with a frame.
TEST_F(PageComposerTest, PortraitKeepsShapesAndFramesWhatCannotBeRead) {
  Add(WriteWithMagick(folder, TestPicture({100, 50}), "small.bmp"));
  Add(folder.Write("broken.jpg", "no picture"));
  Add(folder / (std::string(200, 'W') + ".jpg"));
  Write({2, 2, Orientation::kPortrait});

  // Cells are 500 x 667.
  const Image page = ReadPage(1);
  EXPECT_TRUE(ShowsTestPicture(Crop(page, {0, 208}, {500, 250})));
  EXPECT_TRUE(IsFilled(page, {4, 4}, {490, 196}, kWhite));
  EXPECT_TRUE(IsFilled(page, {527, 2}, {494, 660}, kWhite));
  EXPECT_TRUE(IsFilled(page, {525, 0}, {499, 1}, kBlack));
  EXPECT_TRUE(IsFilled(page, {525, 0}, {1, 678}, kBlack));
  EXPECT_TRUE(IsFilled(page, {525, 677}, {100, 1}, kBlack));
  EXPECT_TRUE(IsFilled(page, {0, 692}, {501, 1}, kBlack));
  // Centered on 250, the caption reaches from -70 to 570, so it runs past its cell, which ends at
  // 500.
  EXPECT_FALSE(IsFilled(page, {500, 1359}, {70, 20}, kWhite)) << "a long caption is 640 pixels wide";
  EXPECT_TRUE(IsFilled(page, {572, 700}, {452, 708}, kWhite));
}

// A captured message shows its frame where a picture file shows its size, and its folder is left
// out.
TEST_F(PageComposerTest, ACaptureIsCaptionedWithItsFrame) {
  EXPECT_EQ(CaptionOf({R"(C:\Show\news.tms)", "", 29, std::make_unique<TemporaryFile>(folder / "capture")}, {720, 540}),
            "news.tms  Frame: 29");
}

}  // namespace
