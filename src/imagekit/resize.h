// When these reduce, their filters widen to the whole source area of a pixel, so thin lines fade and never break up.
#pragma once

#include "imagekit/image.h"

namespace imagekit {

// The largest size of the same shape that fits into the box, at least one pixel each way. No side may be 0.
Size FitIntoBox(Size size, Size box);

enum class Kernel { kBox, kTriangle, kCatmullRom, kMitchell, kLanczos3 };

// These give 32 bits for 32, with alpha filtered like any channel, and 24 bits for every other depth.
Image ResizeWithFilter(const Image& image, Size size, Kernel kernel);
inline Image ResizeAreaAverage(const Image& image, Size size) { return ResizeWithFilter(image, size, Kernel::kBox); }
inline Image ResizeBilinear(const Image& image, Size size) { return ResizeWithFilter(image, size, Kernel::kTriangle); }
inline Image ResizeBicubic(const Image& image, Size size) { return ResizeWithFilter(image, size, Kernel::kCatmullRom); }

// These keep the depth and the palette.
Image ResizeNearest(const Image& image, Size size);  // not for 1 bit
Image ResizePalette8Bit(const Image& image, Size size);
Image ReducePalette8Bit(const Image& image, Size size);
Image Resize1Bit(const Image& image, Size size);
// Sets a pixel when at least threshold / 255 of its source area is set.
Image Reduce1BitThreshold(const Image& image, Size size, int threshold);

struct BitCounts {
  uint64_t set = 0;
  uint64_t clear = 0;
};
BitCounts Count1BitPixels(const Image& image);

}  // namespace imagekit
