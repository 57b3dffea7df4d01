/*
 * Paints rectangles, outlines and blended pictures straight into an image's pixels. Areas are
 * clipped to the picture before the loops run, so the pixel writers check no bounds themselves.
 * Indexed pictures receive palette indices, the others colour bytes.
 */
#include "imagekit/draw.h"

#include <algorithm>

#include "imagekit/palette.h"

namespace imagekit {
namespace {

struct Range {
  int begin;
  int end;
};

// Half-open. The end is summed in 64 bits so that it cannot overflow: start -3 and length 10
// within 20 give 0 to 7. A negative length leaves nothing to loop over.
Range Clip(int start, int length, int limit) {
  return {std::clamp(start, 0, limit), static_cast<int>(std::clamp<int64_t>(int64_t{start} + length, 0, limit))};
}

void PutIndex(Image& image, int x, int y, uint8_t index) {
  if (image.Depth() == 8) {
    image.Row(y)[x] = index;
    return;
  }
  // At 1 bit, x = 10 is mask 0x20 of byte 1, and any index but 0 sets it.
  uint8_t& bits = image.Row(y)[x / 8];
  const int bit = 0x80 >> x % 8;
  bits = index ? bits | bit : bits & ~bit;
}

void PutOpaque(Image& image, int x, int y, Color color) {
  uint8_t* const pixel = image.Pixel(x, y);
  color.Put(pixel);
  if (image.Depth() == 32) pixel[3] = kOpaque;
}

constexpr int kWholeShare = 256;

// Adding half of the whole rounds to nearest: 10 and 21 at share 128 give 4096 / 256 = 16. Shares
// 0 and 256 give back one colour exactly.
Color Blend(Color under, Color over, int share) {
  const auto mix = [share](int a, int b) {
    return static_cast<uint8_t>((a * (kWholeShare - share) + b * share + kWholeShare / 2) / kWholeShare);
  };
  return {mix(under.red, over.red), mix(under.green, over.green), mix(under.blue, over.blue)};
}

}  // namespace

void FillRect(Image& image, Point corner, Size size, Color color) {
  const Range columns = Clip(corner.x, size.width, image.Width());
  const Range rows = Clip(corner.y, size.height, image.Height());
  const uint8_t index = FindNearestPaletteIndex(image.GetPalette(), color);
  for (int y = rows.begin; y < rows.end; ++y)
    for (int x = columns.begin; x < columns.end; ++x)
      image.IsIndexed() ? PutIndex(image, x, y, index) : PutOpaque(image, x, y, color);
}

void DrawRectangle(Image& image, Point topLeft, Point bottomRight, Color color) {
  // Both corners belong to the outline, hence the + 1: from 2 to 5 is 4 pixels.
  const Size across{bottomRight.x - topLeft.x + 1, 1};
  const Size down{1, bottomRight.y - topLeft.y + 1};
  FillRect(image, topLeft, across, color);
  FillRect(image, topLeft, down, color);
  FillRect(image, {topLeft.x, bottomRight.y}, across, color);
  FillRect(image, {bottomRight.x, topLeft.y}, down, color);
}

void OverlayImage(Image& image, const Image& source, Point corner, double opacity) {
  const Range columns = Clip(corner.x, source.Width(), image.Width());
  const Range rows = Clip(corner.y, source.Height(), image.Height());
  const int share = static_cast<int>(std::clamp(opacity, 0.0, 1.0) * kWholeShare + 0.5);
  // Two readers, because a row lasts only until its reader's next call.
  RgbRows underRows(image), overRows(source);
  for (int y = rows.begin; y < rows.end; ++y) {
    const ByteSpan under = underRows[y], over = overRows[y - corner.y];
    for (int x = columns.begin; x < columns.end; ++x) {
      // Clipping keeps x - corner.x within the source: with corner.x = -3, column 0 takes source
      // column 3.
      const Color color = Blend(Color::At(&under[3 * x]), Color::At(&over[3 * (x - corner.x)]), share);
      image.IsIndexed() ? PutIndex(image, x, y, FindNearestPaletteIndex(image.GetPalette(), color))
                        : color.Put(image.Pixel(x, y));
    }
  }
}

}  // namespace imagekit
