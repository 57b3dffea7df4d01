/*
 * Compares resized and palette pictures with references within a tolerance, and checks drawing
 * across a picture's edges byte by byte.
 */
#include "imagekit/draw.h"
#include "imagekit/palette.h"
#include "imagekit/resize.h"
#include "tests/support/pictures/pictures.h"

using namespace imagekit;

TEST(Resize, FiltersAgreeWithImageMagick) {
  const ScratchFolder folder;
  const Image picture = TestPicture({45, 30});
  for (const auto& [kernel, name] :
       {std::pair{Kernel::kTriangle, "Triangle"}, std::pair{Kernel::kCatmullRom, "Catrom"},
        std::pair{Kernel::kMitchell, "Mitchell"}, std::pair{Kernel::kLanczos3, "Lanczos"}}) {
    // The exclamation mark makes ImageMagick ignore the aspect ratio, so each filter shrinks
    // across and enlarges down.
    WriteWithMagick(folder, picture, "a.ppm", std::string("-filter ") + name + " -resize '13x47!'");
    EXPECT_TRUE(LooksLike(ResizeWithFilter(picture, {13, 47}, kernel), ReadWithMagick(folder, "a.ppm"), 4)) << name;
  }
}

TEST(Resize, AlphaIsFilteredWithoutTouchingTheColours) {
  const auto [rgb, alpha] = SplitRGBA(ResizeBicubic(TestPicture({720, 486}, 32), {100, 75}));
  EXPECT_TRUE(ShowsTestPicture(rgb, 0));
  EXPECT_EQ(*alpha.Pixel(99, 74), 64);
}

TEST(Palette, ManyColoursStayClose) {
  Image ramp({64, 64}, 24);
  // Gives 4096 different colours, far more than the 256 of a palette.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) Color{uint8_t(4 * x), uint8_t(4 * y), 90}.Put(ramp.Pixel(x, y));
  EXPECT_TRUE(LooksLike(QuantizeToPalette(ramp), ramp, 8));
}

TEST(Draw, IsClippedToThePicture) {
  Image image({4, 3}, 8, GreyPalette());
  DrawRectangle(image, {-1, 0}, {2, 2}, Color::Grey(9));
  OverlayImage(image, Image(Bytes(12, 101), {2, 2}, 24), {3, -1}, 0.5);
  FillRect(image, {INT32_MAX, 0}, {INT32_MAX, 1}, kWhite);
  // The rectangle's left side falls outside, so the other three show. Of the overlay only the
  // lower left pixel lands inside: 101 at half strength over 0 is 50.5, stored as 0x33. The fill
  // leaves no trace.
  EXPECT_EQ(std::move(image).TakePixels(), Hex("09090933 00000900 09090900"));
}
