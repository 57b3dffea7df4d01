// When these reduce, their filters widen to the whole source area of a pixel, so thin lines fade and never break up.
#pragma once

#include <map>

#include "imagekit/color.h"
#include "imagekit/rows.h"

namespace imagekit {

// The largest size of the same shape that fits into the box, at least one pixel each way. No side may be 0.
Size FitIntoBox(Size size, Size box);

enum class Kernel { kBox, kTriangle, kCatmullRom, kMitchell, kLanczos3 };

// These give 32 bits for 32, with alpha filtered like any channel, and 24 bits for every other depth.
Image ResizeWithFilter(const Image& image, Size size, Kernel kernel);
inline Image ResizeAreaAverage(const Image& image, Size size) { return ResizeWithFilter(image, size, Kernel::kBox); }
inline Image ResizeBilinear(const Image& image, Size size) { return ResizeWithFilter(image, size, Kernel::kTriangle); }
inline Image ResizeBicubic(const Image& image, Size size) { return ResizeWithFilter(image, size, Kernel::kCatmullRom); }

// The run of source pixels that makes one result pixel, along one axis.
struct Taps {
  int first = 0;
  std::vector<float> weights;

  int End() const { return first + static_cast<int>(weights.size()); }
};

// ResizeBilinear of the rows as a reader decodes them, for pictures of 1, 8, 24 and 32 bits. It holds the sums of the
// few result rows that the rows so far reach, so its memory does not grow with the picture's height. Rows that come
// from the top give exactly what ResizeBilinear gives; from the bottom, the sums may differ in their last bit, and so
// may those of blank rows, which cost only their weights, so that a picture that is mostly blank costs little time. Of
// a sample, each pixel is weighed at its own place in the picture. Passes hold the sums of every result pixel instead.
class ReducingRows final : public RowTarget {
 public:
  // A reader whose whole picture is held at less than its rows' depth names that depth, at which the picture is sized.
  explicit ReducingRows(Size size, int heldDepth = 32) : m_size(size), m_heldDepth(heldDepth) {}

  void Begin(Size size, int depth, Palette palette) override { BeginSample(size, 1, depth, std::move(palette)); }
  void BeginSample(Size size, int spacing, int depth, Palette palette) override;
  void BeginPasses(Size size, int depth, Palette palette) override;
  void PassRow(int y, int start, int step, ByteSpan pixels) override;
  std::span<uint8_t> Row(int y) override;
  void Done(int y) override;
  void Blank(int y) override;
  std::optional<Size> ReducesTo() const override { return m_size; }

  // 24 bits. Fails unless every row came.
  Image Take() &&;

  // Weights in 1/65536.
  struct FixedTaps {
    size_t first = 0;
    std::vector<int32_t> weights;
  };

 private:
  void Add(int y, bool blank);

  Size m_size;
  int m_heldDepth;
  int m_height = 0;
  Image m_row;
  std::optional<RgbRows> m_rgb;
  std::vector<Taps> m_columns, m_rows;
  std::vector<int> m_rowsToCome;  // of each result row
  std::map<int, std::vector<float>> m_sums;
  Color m_blank;
  std::vector<float> m_blankWeights;  // of each result row
  Charge m_sumsCharge;
  Image m_result;
  // Of passes: the palette's colours, the columns' taps for each start and step, a pass row filtered along itself and
  // every result pixel's sums.
  Bytes m_colours;
  std::vector<float> m_filtered;
  int m_depth = 0;
  uint64_t m_pixelsToCome = 0;
  std::map<std::pair<int, int>, std::vector<FixedTaps>> m_passColumns;
  std::vector<float> m_pixelSums;
};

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
