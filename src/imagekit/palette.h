#pragma once

#include "imagekit/color.h"

namespace imagekit {

// From black to white in equal steps.
Palette GreyPalette(size_t count = kFullPalette);
// The picture's palette with an entry for every index that its depth allows.
Palette PaddedPalette(const Image& image);

int SquaredDistance(Color a, Color b);
uint8_t FindNearestPaletteIndex(const Palette& palette, Color color);

// An 8-bit picture with the index that the function gives for each pixel's colour.
template <class IndexOf>
Image IndexColors(const Image& image, Palette palette, IndexOf indexOf) {
  Image indexed(image.GetSize(), 8, std::move(palette));
  RgbRows rows(image);
  for (int y = 0; y < image.Height(); ++y) {
    const ByteSpan row = rows[y];
    for (int x = 0; x < image.Width(); ++x) indexed.Row(y)[x] = indexOf(Color::At(&row[3 * x]));
  }
  return indexed;
}

// Both give 8 bits. Quantising loses nothing of a picture that has at most 256 colours.
Image MapToPalette(const Image& image, const Palette& palette);
Image QuantizeToPalette(const Image& image);

}  // namespace imagekit
