#include "imagekit/bitmap.h"

#include <algorithm>

#include "imagekit/color.h"

namespace imagekit {
namespace {

BITMAPINFO Describe(int width, int height, WORD depth) {
  return {{sizeof(BITMAPINFOHEADER), width, height, 1, depth, BI_RGB}};
}

}  // namespace

UniqueBitmap PixelsToBitmap(ByteSpan pixels, Size size) noexcept {
  if (Attempt([&] { Require(pixels.size() >= ImageBytes(size, 24)); }) != kOk) return nullptr;
  const BITMAPINFO info = Describe(size.width, size.height, 24);
  void* bits = nullptr;
  UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) return nullptr;

  const size_t rowBytes = RowBytes(size.width, 24), stride = (rowBytes + 3) / 4 * 4;
  for (int y = 0; y < size.height; ++y)
    std::copy_n(&pixels[y * rowBytes], rowBytes, static_cast<uint8_t*>(bits) + (size.height - 1 - y) * stride);
  return bitmap;
}

Image BitmapToRGB(HBITMAP bitmap) {
  BITMAP shape{};
  Require(GetObject(bitmap, sizeof shape, &shape), kBadArgument);
  // At 32 bits GDI's rows are unpadded like ours.
  Image image({shape.bmWidth, shape.bmHeight}, 32);
  BITMAPINFO info = Describe(image.Width(), -image.Height(), 32);
  const UniqueDC dc(CreateCompatibleDC(nullptr));
  Require(GetDIBits(dc.get(), bitmap, 0, image.Height(), image.Pixels().data(), &info, DIB_RGB_COLORS));
  SwapRedBlue32(image.Pixels());
  return ToRGB(image);
}

}  // namespace imagekit
