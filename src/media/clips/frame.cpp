/*
 * Prepares decoded frames for output: a matte is multiplied in or copied to the alpha channel, and
 * the result is fitted into a box. CombinePixels walks frame and matte together and serves both
 * the mattes and the fitting of alpha. Memory is moved from step to step where it can be, so a
 * frame handed to FitFrame is used up.
 */
#include "media/clips/frame.h"

#include <algorithm>
#include <array>

#include "imagekit/color.h"
#include "media/imaging/image_ex.h"

using namespace imagekit;

namespace {

constexpr size_t kPixelBytes = 4;
constexpr size_t kAlpha = 3;

// [a][b] is a x b / 255, to the nearest whole number.
constexpr auto kProducts = [] {
  // Worked out at compile time to spare a division for each channel. 100 x 101 / 255 is 39.6, and
  // adding 127 before dividing makes it 40.
  std::array<std::array<uint8_t, 256>, 256> products{};
  for (int a = 0; a < 256; ++a) {
    uint8_t* const row = products[a].data();
    for (int b = 0; b < 256; ++b) row[b] = static_cast<uint8_t>((a * b + 127) / 255);
  }
  return products;
}();

template <class Combine>
void CombinePixels(Image& frame, const Image& matte, Combine combine) {
  // Both pictures must have 32 bits, as one offset steps through both. The smaller stride and
  // height keep the walk inside each, and levels[i] is the first byte of the matte's pixel.
  const size_t rowBytes = std::min(frame.Stride(), matte.Stride());
  for (int y = 0; y < std::min(frame.Height(), matte.Height()); ++y) {
    uint8_t* const pixels = frame.Row(y).data();
    const uint8_t* const levels = matte.Row(y).data();
    for (size_t i = 0; i < rowBytes; i += kPixelBytes) combine(pixels + i, levels[i]);
  }
}

void Multiply(uint8_t* pixel, uint8_t level) {
  if (level == kOpaque) return;
  // Level 128 turns a channel of 200 into 100. The fourth byte is not touched, so the frame's own
  // alpha survives a multiplying matte.
  const auto& times = kProducts[level];
  Color{times[pixel[0]], times[pixel[1]], times[pixel[2]]}.Put(pixel);
}

// The wrapper treats its three channels alike, so their order is of no account.
FittedFrame FitOnWhite(Image picture, Size box) {
  CISImageEx image(std::move(picture));
  Size fitted;
  const Status status = image.ResizeToFit(box, &fitted);
  Require(status == kOk, status);
  return {std::move(image.GetImage()), fitted};
}

// Fitted as a grey picture, alpha finds its place like the colours, and the white around it is opaque.
FittedFrame FitWithAlpha(const Image& picture, Size box) {
  auto [colors, alpha] = SplitRGBA(picture);
  FittedFrame fitted = FitOnWhite(std::move(colors), box);
  fitted.pixels = ToRGBA(fitted.pixels);
  const Image levels = ToRGBA(FitOnWhite(std::move(alpha), box).pixels);
  // The fitted alpha is grey, so its first channel is the level. It is widened to four bytes only
  // because CombinePixels steps by four.
  CombinePixels(fitted.pixels, levels, [](uint8_t* pixel, uint8_t level) { pixel[kAlpha] = level; });
  return fitted;
}

}  // namespace

void ApplyMatte(Frame& frame, const Frame& matte, MatteMode mode) {
  if (mode == MatteMode::kMultiply) {
    CombinePixels(frame.pixels, matte.pixels, [](uint8_t* pixel, uint8_t level) { Multiply(pixel, level); });
    return;
  }
  const uint8_t inversion = mode == MatteMode::kInvertedCopy ? 0xFF : 0;
  // XOR with 0xFF is 255 minus the level, so 10 becomes 245; XOR with 0 leaves it alone.
  CombinePixels(frame.pixels, matte.pixels, [=](uint8_t* pixel, uint8_t level) { pixel[kAlpha] = level ^ inversion; });
  frame.hasAlpha = true;
}

void FillAlpha(Frame& frame, uint8_t alpha) {
  const std::span<uint8_t> bytes = frame.pixels.Pixels();
  for (size_t i = kAlpha; i < bytes.size(); i += kPixelBytes) bytes[i] = alpha;
  // The flag follows the value: filling with 255 makes the frame count as opaque again.
  frame.hasAlpha = alpha != kOpaque;
}

Frame FrameIn(Bytes memory, Size size) {
  const size_t needed = size.width > 0 && size.height > 0 ? ImageBytes(size, 32) : 0;
  // An empty frame is no failure, as DecodeSample then makes a picture of the right size itself.
  // Within the capacity, the resize below does not reallocate.
  if (needed == 0 || memory.capacity() < needed) return {};
  memory.resize(needed);
  return {Image(std::move(memory), size, 32)};
}

FittedFrame FitFrame(Frame frame, Size box, int depth) {
  Require(depth == 24 || depth == 32, kBadArgument);
  // A frame that already fills the box is passed on with its memory and no copy, alpha included.
  if (depth == 32 && frame.pixels.GetSize() == box) return {std::move(frame.pixels), box};
  if (depth == 32 && frame.hasAlpha) return FitWithAlpha(frame.pixels, box);
  FittedFrame fitted = FitOnWhite(std::move(frame.pixels), box);
  if (depth == 32) fitted.pixels = ToRGBA(fitted.pixels);
  return fitted;
}
