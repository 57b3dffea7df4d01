/*
 * Checks CISImageEx on small pictures made in memory, where the expected bytes can be worked out
 * by hand. The tests cover scaling, turning, reduction to one bit, the handing over of the pixels
 * and the status codes for impossible requests. Most compare exact values, so a change in rounding
 * shows here.
 */
#include "media/imaging/image_ex.h"

#include "imagekit/draw.h"
#include "imagekit/palette.h"
#include "imagekit/transform.h"
#include "tests/support/pictures/pictures.h"

using namespace imagekit;

TEST(ImageEx, FitsIntoTheBoxCentredOnWhite) {
  struct Case {
    Size size, fitted;
    Point offset;
  };
  // The scale is the smaller of the two ratios, and small pictures grow: 48 x 64 is multiplied by
  // 75/64 to 56 x 75. Odd margins round down, as 55 / 2 gives 27, and no side falls below 1, as
  // 5000 x 2 shows.
  for (const auto& [size, expected, offset] :
       {Case{{500, 100}, {100, 20}, {0, 27}}, Case{{640, 480}, {100, 75}, {}}, Case{{48, 64}, {56, 75}, {22, 0}},
        Case{{100, 75}, {100, 75}, {}}, Case{{5000, 2}, {100, 1}, {0, 37}}}) {
    CISImageEx image(Image(size, 32));
    Size fitted;
    ASSERT_EQ(image.ResizeToFit({100, 75}, &fitted), kOk);
    EXPECT_EQ(fitted, expected);

    Image page(Bytes(100 * 75 * 3, 255), {100, 75}, 24);
    FillRect(page, offset, expected, kBlack);
    EXPECT_TRUE(image.GetImage() == page) << size.width;
  }
}

// Each reduced pixel covers 8 columns, and 400 to 407 all belong to pixel 50. One black column in
// eight averages to about 223, while picking single columns would miss the line at most positions.
TEST(ImageEx, AThinLineSurvivesReductionWhereverItLies) {
  for (int x = 400; x < 408; ++x) {
    Image page({800, 8}, 1, {kWhite, kBlack});
    FillRect(page, {x, 0}, {1, 8}, kBlack);
    CISImageEx image(page);
    ASSERT_EQ(image.ResizeToFit({100, 1}), kOk);
    EXPECT_LT(*image.GetImage().Pixel(50, 0), 240) << x;
  }
}

TEST(ImageEx, ResamplingKeepsTheDepthAndThePicture) {
  const Image picture = TestPicture({40, 24});
  for (const Image& source : {picture, ToRGBA(picture), QuantizeToPalette(picture)}) {
    for (int method = 0; method <= 7; ++method) {
      for (const Size size : {Size{16, 16}, Size{50, 20}}) {
        CISImageEx image;
        ASSERT_EQ(image.Resample(CISImageEx(source), size.width, size.height, ResampleMethod{method}), kOk);
        EXPECT_EQ(image.BitsPerPixel(), source.Depth());
        EXPECT_TRUE(ShowsTestPicture(image.GetImage(), 2)) << method;
      }
    }
  }
}

TEST(ImageEx, AveragingOneBitFavoursTheRarerValue) {
  // Each reduced pixel stands for four bits. C000 starts with 1100, a tie that becomes 1, the
  // rarer value there; 3FFF starts with 0011, a tie that becomes 0.
  for (const auto& [stored, reduced] : {std::pair{"C000", 0x80}, std::pair{"3FFF", 0x70}}) {
    CISImageEx image(Image(Hex(stored), {16, 1}, 1));
    ASSERT_EQ(image.Resample(image, 4, 1, ResampleMethod::kAverageOrBilinear), kOk);
    EXPECT_EQ(image.GetImage().Pixels()[0], reduced);
  }
}

TEST(ImageEx, OnlyAPictureThatWasWorkedOnIsHandedOver) {
  const Bytes file = WriteBMP(TestPicture({100, 75}));
  CISImageEx image;
  ASSERT_EQ(image.LoadMemory(file), kOk);
  EXPECT_FALSE(image.DetachBuffer(false));
  EXPECT_TRUE(image.IsEmpty());

  ASSERT_EQ(image.LoadMemory(file), kOk);
  // The picture already has this size, yet the call still counts as work on it.
  ASSERT_EQ(image.ResizeToFit({100, 75}), kOk);
  EXPECT_EQ(Color::At(image.DetachBuffer(true).value().Pixel(0, 0)), (Color{40, 30, 220}));

  CISImageEx loaded;
  ASSERT_EQ(loaded.LoadMemory(file), kOk);
  // A copy counts as worked on, but TakeOver brings the untouched state along with the picture.
  ASSERT_EQ(image.Copy(loaded), kOk);
  EXPECT_TRUE(image.DetachBuffer(false));
  ASSERT_EQ(image.TakeOver(loaded), kOk);
  EXPECT_TRUE(loaded.IsEmpty());
  EXPECT_FALSE(image.DetachBuffer(false));
}

TEST(ImageEx, RightAnglesAndFlipsAreExact) {
  CISImageEx image(Image(Hex("010203 040506"), {3, 2}, 8, GreyPalette()));
  const auto pixels = [&image] { return Image(image.GetImage()).TakePixels(); };
  // Three quarters of a turn clockwise: the right column, 03 06, becomes the top row.
  ASSERT_EQ(image.Rotate(4.712388981, 0xFFFFFF, true), kOk);
  EXPECT_EQ(pixels(), Hex("0306 0205 0104"));
  ASSERT_EQ(image.Flip(FlipKind::kLeftRight), kOk);
  EXPECT_EQ(pixels(), Hex("0603 0502 0401"));
  ASSERT_EQ(image.Flip(FlipKind::kTopBottom), kOk);
  EXPECT_EQ(pixels(), Hex("0401 0502 0603"));
}

TEST(ImageEx, ATurnFillsTheCorners) {
  CISImageEx image;
  ASSERT_EQ(image.Create(20, 20, 24), kOk);
  ASSERT_EQ(image.Fill(0x030201), kOk);
  ASSERT_EQ(image.Rotate(0.785, 0x0000FF, false), kOk);
  // The sides grow to 20 * (sin 0.785 + cos 0.785) = 28.3, rounded up. Colours hold red in their
  // lowest byte.
  EXPECT_EQ(image.FullSize(), (Size{29, 29}));
  EXPECT_EQ(Color::At(image.GetImage().Pixel(0, 0)), (Color{255, 0, 0}));
  EXPECT_EQ(Color::At(image.GetImage().Pixel(14, 2)), (Color{1, 2, 3}));
}

TEST(ImageEx, MasksMarkThePixelsNearBlack) {
  CISImageEx mask;
  // 80 is still marked and 81 is not, which gives the bits 110, or C0.
  ASSERT_EQ(CISImageEx(Image(Hex("00 80 81"), {3, 1}, 8, GreyPalette())).CopyTo1Bit(mask), kOk);
  EXPECT_TRUE(mask.GetImage() == Image(Hex("C0"), {3, 1}, 1, {kBlack, kWhite}));
}

TEST(ImageEx, RefusesWhatCannotBe) {
  CISImageEx image, other;
  // At 4 bytes a pixel these two sizes need 2^34 and 2^32 bytes, which are both 0 in 32-bit
  // arithmetic.
  EXPECT_EQ(image.Create(65536, 65536, 32), kNoMemory);
  EXPECT_EQ(image.Create(32768, 32768, 32), kNoMemory);
  EXPECT_EQ(image.Create(-1, 1, 24), kNoMemory);
  EXPECT_EQ(image.AttachBuffer(Bytes(11), 2, 2, 24), kBadArgument);
  EXPECT_EQ(image.ResizeToFit({100, 75}), kBadArgument);
  EXPECT_EQ(image.Fill(0), kBadArgument);
  EXPECT_EQ(image.TakeOver(other), kBadArgument);
  EXPECT_EQ(image.LoadMemory(AsBytes("no picture at all, just words")), kBadArgument);
}
