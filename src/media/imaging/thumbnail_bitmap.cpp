/*
 * Copies the pixels into a new bitmap section in one go, which works because 100 pixels of three
 * bytes make rows of 300, already a multiple of four.
 */
#include "media/imaging/thumbnail_bitmap.h"

#include <algorithm>

UniqueBitmap CreateThumbnailBitmap(ByteSpan pixels) {
  constexpr size_t kRowBytes = kThumbnailSize.width * 3;
  static_assert(kRowBytes % 4 == 0, "the rows of a bitmap would need padding");
  if (pixels.size() != kRowBytes * kThumbnailSize.height) return nullptr;

  // The negative height puts the top row first.
  const BITMAPINFO format{{sizeof(BITMAPINFOHEADER), kThumbnailSize.width, -kThumbnailSize.height, 1, 24, BI_RGB}};
  void* bits = nullptr;
  UniqueBitmap bitmap(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (bitmap) std::ranges::copy(pixels, static_cast<uint8_t*>(bits));
  return bitmap;
}
