// Conversions between depths and channel orders.
#pragma once

#include "imagekit/image.h"

namespace imagekit {

// In place, over unpadded pixels.
void SwapRedBlue24(std::span<uint8_t> pixels) noexcept;
void SwapRedBlue32(std::span<uint8_t> pixels) noexcept;

// The value of pixel x in a row of 1, 2, 4 or 8 bits a pixel.
inline uint8_t PackedValue(ByteSpan row, size_t x, int bits) {
  return (row[x * bits / 8] >> (8 - bits - x * bits % 8)) & ((1 << bits) - 1);
}

// From 1 bit to 8 and back; the palette stays. Packing sets the bit of every index but 0.
Image UnpackPixels(const Image& image);
Image PackPixels(const Image& image);

// Gives the rows of any picture as red, green, blue, one at a time.
class RgbRows {
 public:
  explicit RgbRows(const Image& image);
  // Valid until the next call.
  ByteSpan operator[](int y);

 private:
  const Image& m_image;
  Palette m_palette;
  Bytes m_row;
  Bytes m_eights;  // at 1 bit, the colours of each byte's eight pixels
};

// From any depth. Alpha is dropped, or is opaque where there was none.
Image ToRGB(const Image& image);
Image ToRGBA(const Image& image);
// 8 bits of luminance.
Image ToGrey(const Image& image);
// 8 bits: 1 for the pixels within the threshold of black, 0 for the others. The palette shows them as they were.
Image MarkDarkPixels(const Image& image, int threshold);

struct ColorAndAlpha {
  Image rgb;
  Image alpha;
};
ColorAndAlpha SplitRGBA(const Image& image);

// Ink values are stored inverted: 255 is no ink.
Color ColorOfInks(Color inks, uint8_t black);

}  // namespace imagekit
