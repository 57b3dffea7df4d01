/*
 * Converts pictures between 1, 8, 24 and 32 bits a pixel, leaving the source as it was; only the
 * red and blue swaps work in place. RgbRows gives a picture's rows as 24-bit colours one at a
 * time, and ToRGB and ToRGBA are built on it, as is SplitRGBA through ToRGB. The grey and
 * dark-pixel conversions instead hand a colour function to IndexColors.
 */
#include "imagekit/color.h"

#include <algorithm>

#include "imagekit/palette.h"

namespace imagekit {
namespace {

template <size_t kPixelBytes>
void SwapRedBlue(std::span<uint8_t> pixels) {
  // An incomplete pixel at the end stays untouched, as does the fourth byte of a 32-bit pixel.
  for (size_t i = 0; i + kPixelBytes <= pixels.size(); i += kPixelBytes) std::swap(pixels[i], pixels[i + 2]);
}

// The weights add up to 256, so white gives (65280 + 128) >> 8 = 255 and the result always fits a
// byte.
uint8_t Luminance(Color color) { return (77 * color.red + 150 * color.green + 29 * color.blue + 128) >> 8; }

}  // namespace

void SwapRedBlue24(std::span<uint8_t> pixels) noexcept { SwapRedBlue<3>(pixels); }
void SwapRedBlue32(std::span<uint8_t> pixels) noexcept { SwapRedBlue<4>(pixels); }

Image UnpackPixels(const Image& image) {
  Require(image.Depth() == 1, kBadArgument);
  Image unpacked(image.GetSize(), 8, image.GetPalette());
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) unpacked.Row(y)[x] = PackedValue(image.Row(y), x, 1);
  return unpacked;
}

Image PackPixels(const Image& image) {
  Require(image.Depth() == 8, kBadArgument);
  Image packed(image.GetSize(), 1, image.GetPalette());
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* const from = image.Row(y).data();
    uint8_t* const to = packed.Row(y).data();
    // Bits are only set, never cleared, so the new rows must start as zeros. Any index but 0
    // becomes 1: x = 10 sets 0x20 in byte 1.
    for (int x = 0; x < image.Width(); ++x)
      if (from[x]) to[x / 8] |= 0x80 >> x % 8;
  }
  return packed;
}

RgbRows::RgbRows(const Image& image)
    : m_image(image), m_palette(PaddedPalette(image)), m_row(RowBytes(image.Width(), 24)) {
  if (image.Depth() != 1) return;
  // The eight colours that each possible byte of a row stands for, highest bit first, at 3 bytes a
  // colour.
  m_eights.resize(256 * 24);
  for (size_t byte = 0; byte < 256; ++byte)
    for (size_t bit = 0; bit < 8; ++bit) m_palette[byte >> (7 - bit) & 1].Put(&m_eights[byte * 24 + bit * 3]);
}

// Except at 24 bits, where it is the picture's own row, the result lies in a buffer that the next
// call overwrites.
ByteSpan RgbRows::operator[](int y) {
  const ByteSpan row = m_image.Row(y);
  const size_t width = m_image.Width();
  const int depth = m_image.Depth();
  if (depth == 24) return row;

  uint8_t* const out = m_row.data();
  if (depth == 32) {
    for (size_t x = 0; x < width; ++x) Color::At(&row[4 * x]).Put(out + 3 * x);
  } else if (depth == 1) {  // the largest pictures: eight pixels at a time
    // The last step is cut to the width: at 10 pixels it copies 6 bytes, not 24.
    for (size_t x = 0; x < width; x += 8)
      std::copy_n(&m_eights[row[x / 8] * size_t{24}], 3 * std::min<size_t>(8, width - x), out + 3 * x);
  } else {
    for (size_t x = 0; x < width; ++x) m_palette[PackedValue(row, x, depth)].Put(out + 3 * x);
  }
  return m_row;
}

Image ToRGB(const Image& image) {
  Image rgb(image.GetSize(), 24);
  RgbRows rows(image);
  for (int y = 0; y < image.Height(); ++y) std::ranges::copy(rows[y], rgb.Row(y).begin());
  return rgb;
}

Image ToRGBA(const Image& image) {
  if (image.Depth() == 32) return image;
  // Filled with kOpaque beforehand, since Put writes only the three colour bytes and leaves alpha
  // alone.
  Image rgba(Bytes(ImageBytes(image.GetSize(), 32), kOpaque), image.GetSize(), 32);
  RgbRows rows(image);
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* const from = rows[y].data();
    uint8_t* const to = rgba.Row(y).data();
    for (int x = 0, width = image.Width(); x < width; ++x) Color::At(from + 3 * x).Put(to + 4 * x);
  }
  return rgba;
}

Image ToGrey(const Image& image) { return IndexColors(image, GreyPalette(), Luminance); }

Image MarkDarkPixels(const Image& image, int threshold) {
  // Widened before multiplying, so that a large threshold can't overflow an int. A threshold of
  // 100 gives 30000.
  const int64_t limit = 3 * int64_t{threshold} * threshold;
  return IndexColors(image, {kWhite, kBlack}, [limit](Color color) { return SquaredDistance(color, kBlack) <= limit; });
}

ColorAndAlpha SplitRGBA(const Image& image) {
  Require(image.Depth() == 32, kBadArgument);
  Image alpha(image.GetSize(), 8, GreyPalette());
  // One index runs through both pictures, which holds only while neither pads its rows.
  for (size_t i = 0; i < alpha.Pixels().size(); ++i) alpha.Pixels()[i] = image.Pixels()[4 * i + 3];
  return {ToRGB(image), std::move(alpha)};
}

// Here 255 means no black and leaves the inks as they are, while 0 gives black.
Color ColorOfInks(Color inks, uint8_t black) {
  const auto darken = [black](uint8_t ink) { return static_cast<uint8_t>((ink * black + 127) / 255); };
  return {darken(inks.red), darken(inks.green), darken(inks.blue)};
}

}  // namespace imagekit
