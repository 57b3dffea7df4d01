/*
 * Makes a GDI bitmap from pixels, then checks it by converting it back and by selecting it into a
 * device context.
 */
#include "imagekit/bitmap.h"

#include "imagekit/color.h"
#include "tests/support/pictures/pictures.h"

using namespace imagekit;

TEST(Bitmap, GdiSeesThePixelsUprightAndGivesThemBack) {
  const Image picture = TestPicture({7, 4});
  Image blueFirst = picture;
  SwapRedBlue24(blueFirst.Pixels());
  const UniqueBitmap bitmap = PixelsToBitmap(blueFirst.Pixels(), picture.GetSize());
  EXPECT_TRUE(LooksLike(BitmapToRGB(bitmap.get()), picture));

  const UniqueDC dc(CreateCompatibleDC(nullptr));
  const SelectedObject selected(dc.get(), bitmap.get());
  EXPECT_EQ(GetPixel(dc.get(), 0, 0), RGB(220, 30, 40));
  // Five rows of 7 pixels need 105 bytes, and the span holds 84.
  EXPECT_FALSE(PixelsToBitmap(blueFirst.Pixels(), {7, 5}));
}
