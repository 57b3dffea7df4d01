// Flips and turns, at any depth.
#pragma once

#include "imagekit/image.h"

namespace imagekit {

// Reverses the order of the whole rows in the block.
void FlipVertical(std::span<uint8_t> pixels, size_t rowBytes) noexcept;
inline void FlipVertical(Image& image) noexcept { FlipVertical(image.Pixels(), image.Stride()); }
void FlipHorizontal(Image& image);

enum class Sampling { kNearest, kBilinear };

// Angles are clockwise, in radians. Right angles are exact. An indexed picture always takes the nearest pixel.
Size GetRotatedSize(Size size, double angle);
Image RotateImage(const Image& image, double angle, Color corners, Sampling sampling);

}  // namespace imagekit
