/*
 * Flips pictures and builds turned copies of them. RotateImage works backwards: for each pixel of
 * the result it computes the matching position in the source and has Sample fetch the value there.
 * GetRotatedSize and that mapping both take their sine and cosine from Turn, so they agree on what
 * counts as a right angle.
 */
#include "imagekit/transform.h"

#include <algorithm>
#include <cmath>

#include "imagekit/color.h"
#include "imagekit/draw.h"

namespace imagekit {
namespace {

struct Turn {
  explicit Turn(double angle) : sine(Snap(std::sin(angle))), cosine(Snap(std::cos(angle))) {
    // An infinite angle makes both values NaN, which Snap passes through, so the check can follow
    // them.
    Require(std::isfinite(angle), kBadArgument);
  }

  // A right angle in radians is never exact, and its error must not show as a blur or an extra row.
  static double Snap(double value) { return std::abs(value - std::round(value)) < 1e-6 ? std::round(value) : value; }

  double sine;
  double cosine;
};

// Positions are measured from the picture's corner, so the first pixel's centre is (0.5, 0.5).
void SampleBilinear(const Image& image, double x, double y, uint8_t* out) {
  // For x = 2.25, column is 1.75, so pixel 2 gets 0.75 of the weight and pixel 1 the rest. Within
  // half a pixel of an edge, the clamps use the edge pixel alone.
  const double column = std::max(x - 0.5, 0.0), row = std::max(y - 0.5, 0.0);
  const int left = static_cast<int>(column), right = std::min(left + 1, image.Width() - 1);
  const int top = static_cast<int>(row), bottom = std::min(top + 1, image.Height() - 1);
  for (size_t c = 0; c < image.PixelBytes(); ++c) {
    const auto along = [&](int line) {
      return std::lerp(image.Pixel(left, line)[c], image.Pixel(right, line)[c], column - left);
    };
    out[c] = static_cast<uint8_t>(std::lerp(along(top), along(bottom), row - top) + 0.5);
  }
}

void Sample(const Image& image, double x, double y, Sampling sampling, uint8_t* out) {
  // Outside the source, out keeps its value, so the corner colour that RotateImage filled in
  // beforehand survives.
  if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) return;
  if (sampling == Sampling::kBilinear && !image.IsIndexed()) return SampleBilinear(image, x, y, out);
  std::copy_n(image.Pixel(static_cast<int>(x), static_cast<int>(y)), image.PixelBytes(), out);
}

}  // namespace

void FlipVertical(std::span<uint8_t> pixels, size_t rowBytes) noexcept {
  const size_t rows = rowBytes ? pixels.size() / rowBytes : 0;
  // The second span runs on to the block's end, but the swap stops with the shorter one.
  for (size_t y = 0; y < rows / 2; ++y)
    std::ranges::swap_ranges(pixels.subspan(y * rowBytes, rowBytes), pixels.subspan((rows - 1 - y) * rowBytes));
}

void FlipHorizontal(Image& image) {
  if (image.Depth() == 1) {
    Image unpacked = UnpackPixels(image);
    FlipHorizontal(unpacked);
    image = PackPixels(unpacked);
    return;
  }
  for (int y = 0; y < image.Height(); ++y)
    for (int left = 0, right = image.Width() - 1; left < right; ++left, --right)
      std::swap_ranges(image.Pixel(left, y), image.Pixel(left + 1, y), image.Pixel(right, y));
}

Size GetRotatedSize(Size size, double angle) {
  const Turn turn(angle);
  // At 45 degrees, 100 by 50 needs 150 * 0.7071 = 106.07, so 107 each way.
  const auto extent = [&turn](int along, int across) {
    return static_cast<int>(std::ceil(along * std::abs(turn.cosine) + across * std::abs(turn.sine)));
  };
  return {extent(size.width, size.height), extent(size.height, size.width)};
}

Image RotateImage(const Image& image, double angle, Color corners, Sampling sampling) {
  if (image.Depth() == 1) return PackPixels(RotateImage(UnpackPixels(image), angle, corners, sampling));

  const Turn turn(angle);
  Image result(GetRotatedSize(image.GetSize(), angle), image.Depth(), image.GetPalette());
  FillRect(result, {}, result.GetSize(), corners);
  for (int y = 0; y < result.Height(); ++y) {
    for (int x = 0; x < result.Width(); ++x) {
      // With 100 by 50 turned a quarter, result pixel (49, 0) has dx 24.5 and dy -49.5, which
      // leads to (0.5, 0.5), the centre of the source's first pixel.
      const double dx = x + 0.5 - result.Width() / 2.0, dy = y + 0.5 - result.Height() / 2.0;
      Sample(image, image.Width() / 2.0 + dx * turn.cosine + dy * turn.sine,
             image.Height() / 2.0 - dx * turn.sine + dy * turn.cosine, sampling, result.Pixel(x, y));
    }
  }
  return result;
}

}  // namespace imagekit
