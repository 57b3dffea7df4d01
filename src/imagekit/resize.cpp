/*
 * Resizes pictures by weighted sums of source pixels, or by copying the nearest one. TapsForAxis
 * works out beforehand which source pixels each result column and row takes and with what weights,
 * and both the whole-picture and the row-by-row routes use those tables. ReducingRows reduces a
 * picture while it is being decoded: it is begun for whole rows or for interlaced passes, fed
 * until everything has come, and then emptied with Take. The palette and 1-bit functions at the
 * end average colours first and then map the result back to a palette.
 */
#include "imagekit/resize.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "imagekit/palette.h"

namespace imagekit {
namespace {

// The two-parameter cubic family, for x from 0 up to 2. With b = 0 and c = 0.5 it is 1 at 0 and 0
// at 1, so pixels that fall on a source pixel keep its value; with both a third it is 8/9 and
// 1/18, which blurs slightly.
double Cubic(double x, double b, double c) {
  if (x < 1) return ((12 - 9 * b - 6 * c) * x * x * x + (12 * b + 6 * c - 18) * x * x + 6 - 2 * b) / 6;
  return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x - (12 * b + 48 * c) * x + 8 * b + 24 * c) / 6;
}

double Sinc(double x) { return x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

// In units of the spread. The box needs no more than 1, as its weight ends at (spread + 1) / 2,
// which is no more than a spread of at least 1.
double Radius(Kernel kernel) {
  if (kernel == Kernel::kLanczos3) return 3;
  return kernel == Kernel::kBox || kernel == Kernel::kTriangle ? 1 : 2;
}

// The distance is in source pixels, and the spread is how many of those one result pixel covers.
double Weight(Kernel kernel, double distance, double spread) {
  const double x = distance / spread;
  if (x >= Radius(kernel)) return 0;
  switch (kernel) {
    // The share of a source pixel that lies inside a window as wide as the spread. For a spread of
    // 2.5, distances 0, 1 and 2 give 1, 0.75 and 0, and both sides together make 2.5.
    case Kernel::kBox: return std::clamp((spread + 1) / 2 - distance, 0.0, 1.0);
    case Kernel::kTriangle: return 1 - x;
    case Kernel::kCatmullRom: return Cubic(x, 0, 0.5);
    case Kernel::kMitchell: return Cubic(x, 1.0 / 3, 1.0 / 3);
    case Kernel::kLanczos3: return Sinc(x) * Sinc(x / 3);
  }
  return 0;
}

Taps TapsAround(double centre, double spread, int length, Kernel kernel) {
  const double reach = Radius(kernel) * spread;
  // Taps that would fall before the first pixel are dropped, as the loop drops those past the
  // last.
  Taps taps{std::max(0, static_cast<int>(std::ceil(centre - reach)))};
  for (int i = taps.first; i < length && i <= centre + reach; ++i)
    taps.weights.push_back(static_cast<float>(Weight(kernel, std::abs(i - centre), spread)));
  const float sum = std::accumulate(taps.weights.begin(), taps.weights.end(), 0.0f);
  // Makes the weights sum to 1 even where an edge cut some off, so a flat colour stays as it is.
  // Halving 4 pixels with the triangle, the first result pixel has its centre at 0.5 and weights
  // 0.75, 0.75 and 0.25, which become 3/7, 3/7 and 1/7.
  for (float& weight : taps.weights) weight /= sum;
  return taps;
}

// Of every spacing-th source pixel from the first on, when the spacing is more than 1.
std::vector<Taps> TapsForAxis(int from, int to, Kernel kernel, int spacing = 1) {
  const double step = static_cast<double>(from) / to;
  // Rounded up, since the first pixel is always sampled: 10 pixels at a spacing of 4 give the
  // three at 0, 4 and 8.
  const int samples = (from + spacing - 1) / spacing;
  std::vector<Taps> axis;
  // Pixel centres lie at halves, hence the shifts by 0.5. A spread of at least 1 keeps the kernel
  // from falling between source pixels when enlarging.
  for (int i = 0; i < to; ++i)
    axis.push_back(TapsAround(((i + 0.5) * step - 0.5) / spacing, std::max(step / spacing, 1.0), samples, kernel));
  return axis;
}

// The sums must not overlap the row; that promise lets the compiler vectorise the loop.
void AddRow(ByteSpan row, float weight, float* __restrict sums) {
  for (size_t i = 0; i < row.size(); ++i) sums[i] += weight * row[i];
}

template <int kChannels>
void FilterRow(const float* row, const std::vector<Taps>& columns, uint8_t* out) {
  for (const Taps& taps : columns) {
    float sums[kChannels] = {};
    const float* pixel = row + taps.first * kChannels;
    for (const float weight : taps.weights) {
      for (int c = 0; c < kChannels; ++c) sums[c] += weight * *pixel++;
    }
    // Kernels with negative lobes can overshoot, so sums are clamped after rounding: -3.2 gives 0
    // and 256.3 gives 255.
    for (const float sum : sums) *out++ = static_cast<uint8_t>(std::clamp(static_cast<int>(sum + 0.5f), 0, 255));
  }
}

// The source pixel under the centre of the result pixel, always below `from` for a position below
// `to`. From 10 to 4, positions 0 to 3 take pixels 1, 3, 6 and 8. The product is made in 64 bits,
// as it can exceed an int.
int NearestSource(int position, int from, int to) {
  return static_cast<int>((2 * int64_t{position} + 1) * from / (2 * to));
}

}  // namespace

// One side becomes the box's and the other follows the shape, but is never less than 1: 1000 x 3
// in a box of 100 x 100 gives 100 x 1. Smaller pictures are enlarged.
Size FitIntoBox(Size size, Size box) {
  const double shape = static_cast<double>(size.width) / size.height;
  const auto side = [](double length) { return std::max(1, static_cast<int>(length + 0.5)); };
  if (shape > static_cast<double>(box.width) / box.height) return {box.width, side(box.width / shape)};
  return {side(shape * box.height), box.height};
}

// Down the columns first: that pass runs over whole rows, which vectorises, and one row of sums is all the memory.
Image ResizeWithFilter(const Image& image, Size size, Kernel kernel) {
  Require(!image.IsEmpty(), kBadArgument);
  const bool hasAlpha = image.Depth() == 32;
  // Palette pictures come out in 24 bits, because averages of their colours need not be in the
  // palette.
  Image result(size, hasAlpha ? 32 : 24);
  const std::vector<Taps> columns = TapsForAxis(image.Width(), size.width, kernel);
  const std::vector<Taps> rows = TapsForAxis(image.Height(), size.height, kernel);
  RgbRows rgb(image);
  std::vector<float> sums(image.Width() * result.PixelBytes());
  for (int y = 0; y < size.height; ++y) {
    std::ranges::fill(sums, 0.0f);
    for (int from = rows[y].first; const float weight : rows[y].weights) {
      // Taps at the very edge of a kernel may weigh nothing, and skipping them saves fetching the
      // row.
      if (weight != 0) AddRow(hasAlpha ? image.Row(from) : rgb[from], weight, sums.data());
      ++from;
    }
    (hasAlpha ? FilterRow<4> : FilterRow<3>)(sums.data(), columns, result.Row(y).data());
  }
  return result;
}

void ReducingRows::BeginSample(Size size, int spacing, int depth, Palette palette) {
  Require((depth == 1 || depth == 8 || depth == 24 || depth == 32) && spacing >= 1, kBadArgument);
  // What the whole picture may not exceed, its reduction may not either.
  ImageBytes(size, std::min(depth, m_heldDepth));
  const Size sample{(size.width + spacing - 1) / spacing, (size.height + spacing - 1) / spacing};
  m_row = Image({sample.width, 1}, depth, std::move(palette));
  // Reads through m_row, so it is made anew after that is replaced.
  m_rgb.emplace(m_row);
  m_result = Image(m_size, 24);
  m_height = sample.height;
  m_columns = TapsForAxis(size.width, m_size.width, Kernel::kTriangle, spacing);
  m_rows = TapsForAxis(size.height, m_size.height, Kernel::kTriangle, spacing);
  m_rowsToCome.clear();
  // Counts the sample rows that each result row still waits for, those of zero weight included.
  for (const Taps& taps : m_rows) m_rowsToCome.push_back(static_cast<int>(taps.weights.size()));
  // Must be taken before a decoder writes to the row: it is the colour of a row left as it was
  // created.
  m_blank = Color::At((*m_rgb)[0].data());
  m_blankWeights.assign(m_rows.size(), 0);
  // Empty pass sums mark the row-by-row mode for PassRow and Take.
  m_pixelSums.clear();
}

// All rows share one buffer, so a row must be handed over with Done before the next is written.
std::span<uint8_t> ReducingRows::Row(int) {
  BreakOffIfStopped();
  return m_row.Row(0);
}

void ReducingRows::Done(int y) { Add(y, false); }
void ReducingRows::Blank(int y) {
  BreakOffIfStopped();
  Add(y, true);
}

// The result rows that take row y are a run, since the taps of each begin and end no earlier than those before. A
// blank row adds only its weight, and the blank colour goes into the sums once, when the last row has come.
void ReducingRows::Add(int y, bool blank) {
  Require(m_rgb && y >= 0 && y < m_height, kBadArgument);
  const ByteSpan rgb = blank ? ByteSpan() : (*m_rgb)[0];
  // The first result row whose taps do not end before y. When 4 rows become 2, the taps are rows 0
  // to 2 and 1 to 3, so row 1 goes to both results.
  auto taker = std::ranges::partition_point(m_rows, [y](const Taps& taps) { return taps.End() <= y; });
  for (; taker != m_rows.end() && taker->first <= y; ++taker) {
    const int to = static_cast<int>(taker - m_rows.begin());
    std::vector<float>& sums = m_sums[to];
    // Sums exist just for result rows that have begun and are not finished, which keeps memory to
    // a few rows when the source comes in order.
    if (sums.empty()) {
      m_sumsCharge.Resize(m_sumsCharge.Bytes() + RowBytes(m_row.Width(), 24) * sizeof(float));
      sums.resize(RowBytes(m_row.Width(), 24));
    }
    if (const float weight = taker->weights[y - taker->first]; weight != 0)
      blank ? void(m_blankWeights[to] += weight) : AddRow(rgb, weight, sums.data());
    // Completion goes by count and not by y, so sample rows may come in any order, but each must
    // come exactly once, by Done or Blank.
    if (--m_rowsToCome[to] > 0) continue;
    if (const float weight = m_blankWeights[to]; weight != 0) {
      const float blankSums[] = {weight * m_blank.red, weight * m_blank.green, weight * m_blank.blue};
      for (size_t i = 0; i < sums.size(); ++i) sums[i] += blankSums[i % 3];
    }
    FilterRow<3>(sums.data(), m_columns, m_result.Row(to).data());
    // The size is given back before the erase, which ends the life of `sums`.
    m_sumsCharge.Resize(m_sumsCharge.Bytes() - sums.size() * sizeof(float));
    m_sums.erase(to);
  }
}

void ReducingRows::BeginPasses(Size size, int depth, Palette palette) {
  BeginSample(size, 1, depth, {});
  m_colours.clear();
  // The palette is laid flat, three bytes a colour, so index 5 begins at byte 15.
  for (const Color colour : PaddedPalette(Image({1, 1}, depth, std::move(palette))))
    m_colours.insert(m_colours.end(), {colour.red, colour.green, colour.blue});
  m_filtered.assign(size_t{3} * m_size.width, 0.0f);
  m_depth = depth;
  m_pixelsToCome = uint64_t{static_cast<uint32_t>(size.width)} * size.height;
  m_passColumns.clear();
  // Passes return to the same parts of the picture again and again, so sums for the whole result
  // stay open: 200 x 100 pixels take 60,000 floats.
  const size_t sums = size_t{3} * m_size.width * m_size.height;
  m_sumsCharge.Resize(sums * sizeof(float));
  m_pixelSums.assign(sums, 0.0f);
  // Here completeness is measured by m_pixelsToCome, and zeros let the row check in Take pass.
  std::ranges::fill(m_rowsToCome, 0);
}

namespace {

// The taps of each result column, of the pixels that a pass row holds.
// In whole numbers, which the 32-bit build's emulation does many times faster than floating point.
constexpr float kFixedOne = 1 << 16;

std::vector<ReducingRows::FixedTaps> PassTaps(const std::vector<Taps>& columns, int start, int step) {
  std::vector<ReducingRows::FixedTaps> pass;
  for (const Taps& taps : columns) {
    // The first pass pixel at or after the first tap, rounded up. With start 4, step 8 and taps
    // from 10, it is index 1, which is x = 12.
    ReducingRows::FixedTaps own{static_cast<size_t>(taps.first <= start ? 0 : (taps.first - start + step - 1) / step)};
    // A pass may hold none of a column's pixels, which leaves its weights empty. They are not
    // scaled to sum to 1, since the passes complete one another.
    for (int x = start + static_cast<int>(own.first) * step; x < taps.End(); x += step)
      own.weights.push_back(static_cast<int32_t>(std::lround(taps.weights[x - taps.first] * kFixedOne)));
    pass.push_back(std::move(own));
  }
  return pass;
}

}  // namespace

// Each pass row is filtered along itself once, and what it gives goes to the sums of the result rows that take it.
void ReducingRows::PassRow(int y, int start, int step, ByteSpan pixels) {
  BreakOffIfStopped();
  const size_t pixelBytes = m_depth / 8, count = pixels.size() / pixelBytes;
  // The bound on count also keeps the unsigned subtraction below from wrapping.
  Require(!m_pixelSums.empty() && y >= 0 && y < m_height && start >= 0 && step >= 1 && count <= m_pixelsToCome,
          kBadArgument);
  m_pixelsToCome -= count;
  // Rows of a pass share start and step, so the taps are worked out once for each such pair.
  std::vector<FixedTaps>& columns = m_passColumns[{start, step}];
  if (columns.empty()) columns = PassTaps(m_columns, start, step);
  float* filtered = m_filtered.data();
  for (const FixedTaps& taps : columns) {
    // The weights of a column sum to about 65,536, so a sum reaches about 255 times that, well
    // within 32 bits.
    int32_t red = 0, green = 0, blue = 0;
    // A pass row may hold fewer pixels than the taps reach for; the missing ones add nothing.
    const size_t end = std::min(count, taps.first + taps.weights.size());
    const int32_t* weight = taps.weights.data();
    for (size_t i = taps.first; i < end; ++i, ++weight) {
      const uint8_t* rgb = m_depth == 8 ? &m_colours[3 * size_t{pixels[i]}] : &pixels[i * pixelBytes];
      red += *weight * rgb[0], green += *weight * rgb[1], blue += *weight * rgb[2];
    }
    *filtered++ = red / kFixedOne, *filtered++ = green / kFixedOne, *filtered++ = blue / kFixedOne;
  }
  auto taker = std::ranges::partition_point(m_rows, [y](const Taps& taps) { return taps.End() <= y; });
  for (; taker != m_rows.end() && taker->first <= y; ++taker) {
    const float rowWeight = taker->weights[y - taker->first];
    // m_filtered.size() is the number of floats in one result row, so this is where the taker's
    // sums begin.
    float* sums = &m_pixelSums[m_filtered.size() * (taker - m_rows.begin())];
    for (size_t i = 0; i < m_filtered.size(); ++i) sums[i] += rowWeight * m_filtered[i];
  }
}

// Refuses a picture that is not complete. In row mode the result is already written; after passes
// it is rounded here, once, when the last share has been added.
Image ReducingRows::Take() && {
  Require(!m_result.IsEmpty() && m_sums.empty() && std::ranges::all_of(m_rowsToCome, [](int n) { return n == 0; }));
  if (!m_pixelSums.empty()) {
    Require(m_pixelsToCome == 0);
    std::ranges::transform(m_pixelSums, m_result.Pixels().begin(), [](float sum) {
      return static_cast<uint8_t>(std::clamp(static_cast<int>(sum + 0.5f), 0, 255));
    });
  }
  return std::move(m_result);
}

// Copies whole pixels, so palette indices stay valid and no new colours arise.
Image ResizeNearest(const Image& image, Size size) {
  Require(image.Depth() >= 8, kBadArgument);
  Image result(size, image.Depth(), image.GetPalette());
  for (int y = 0; y < size.height; ++y) {
    const int fromY = NearestSource(y, image.Height(), size.height);
    for (int x = 0; x < size.width; ++x)
      std::copy_n(image.Pixel(NearestSource(x, image.Width(), size.width), fromY), image.PixelBytes(),
                  result.Pixel(x, y));
  }
  return result;
}

Image ResizePalette8Bit(const Image& image, Size size) {
  return MapToPalette(ResizeBilinear(image, size), image.GetPalette());
}

Image ReducePalette8Bit(const Image& image, Size size) {
  return MapToPalette(ResizeAreaAverage(image, size), image.GetPalette());
}

Image Resize1Bit(const Image& image, Size size) { return Reduce1BitThreshold(image, size, 128); }

Image Reduce1BitThreshold(const Image& image, Size size, int threshold) {
  Image coverage = image;
  // With set bits white and clear ones black, the average measures how much of an area is set,
  // whatever the real colours are. At a threshold of 128 an average of 128 gives a set pixel and
  // 127 a clear one. The image's own palette goes onto the result.
  coverage.SetPalette({kBlack, kWhite});
  return PackPixels(IndexColors(ResizeAreaAverage(coverage, size), image.GetPalette(),
                                [threshold](Color covered) { return covered.red >= threshold; }));
}

BitCounts Count1BitPixels(const Image& image) {
  Require(image.Depth() == 1, kBadArgument);
  BitCounts counts;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) ++(PackedValue(image.Row(y), x, 1) ? counts.set : counts.clear);
  return counts;
}

}  // namespace imagekit
