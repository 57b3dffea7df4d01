/*
 * Turns pictures into 8-bit ones with a palette that is either given or made to fit. Quantising
 * first gathers the picture's own colours and gives up past a full palette. It then samples the
 * pixels instead and splits the samples into boxes, whose mean colours become the entries. Either
 * way each pixel is matched to its nearest entry through a small cache.
 */
#include "imagekit/palette.h"

#include <algorithm>
#include <queue>
#include <set>

namespace imagekit {
namespace {

uint32_t Key(Color color) { return color.red << 16 | color.green << 8 | color.blue; }

// Remembers recent answers, since a picture repeats its colours.
class PaletteMatcher {
 public:
  explicit PaletteMatcher(const Palette& palette) : m_palette(palette) {}

  uint8_t operator()(Color color) {
    // Colours whose keys differ by a multiple of 16381 share a slot and push each other out. That
    // costs a new search but never gives a wrong index, because the whole key is compared.
    Answer& answer = m_answers[Key(color) % m_answers.size()];
    if (answer.key != Key(color)) answer = {Key(color), FindNearestPaletteIndex(m_palette, color)};
    return answer.index;
  }

 private:
  struct Answer {
    // A colour's key has only 24 bits, so an unused slot matches none.
    uint32_t key = UINT32_MAX;
    uint8_t index = 0;
  };

  const Palette& m_palette;
  std::vector<Answer> m_answers{16381};
};

std::optional<Palette> ExactPalette(const Image& image) {
  Palette palette;
  std::set<uint32_t> seen;
  RgbRows rows(image);
  for (int y = 0; y < image.Height(); ++y) {
    const ByteSpan row = rows[y];
    for (size_t i = 0; i < row.size(); i += 3) {
      if (seen.insert(Key(Color::At(&row[i]))).second) palette.push_back(Color::At(&row[i]));
      if (palette.size() > kFullPalette) return std::nullopt;
    }
  }
  return palette;
}

std::vector<Color> SampleColors(const Image& image) {
  constexpr int kSamplesPerSide = 256;
  std::vector<Color> samples;
  RgbRows rows(image);
  // The step keeps each side to at most 256 samples: a height of 1000 gives a step of 4 and 250
  // rows.
  for (int y = 0; y < image.Height(); y += 1 + image.Height() / kSamplesPerSide) {
    const ByteSpan row = rows[y];
    for (int x = 0; x < image.Width(); x += 1 + image.Width() / kSamplesPerSide)
      samples.push_back(Color::At(&row[3 * x]));
  }
  return samples;
}

// The samples that one palette entry will stand for.
struct ColorBox {
  explicit ColorBox(std::span<Color> members) : colors(members) {
    for (const auto channel : {&Color::red, &Color::green, &Color::blue}) {
      const auto [low, high] = std::ranges::minmax(colors, {}, channel);
      // Only a strictly wider channel replaces an earlier one, so red wins ties. A box of a single
      // colour keeps the extent of 0 that ends the halving.
      if (high.*channel - low.*channel <= extent) continue;
      extent = high.*channel - low.*channel;
      // From 10 to 13 the middle is 11, always below the high end, so both halves get a member.
      // Minmax and Mean need that.
      middle = low.*channel + extent / 2;
      longest = channel;
    }
  }

  uint8_t Mean(uint8_t Color::*channel) const {
    // Starting from half the count rounds the mean: 1 and 2 give (1 + 3) / 2 = 2.
    size_t sum = colors.size() / 2;
    for (const Color& color : colors) sum += color.*channel;
    return static_cast<uint8_t>(sum / colors.size());
  }
  bool operator<(const ColorBox& other) const { return extent < other.extent; }

  std::span<Color> colors;
  uint8_t Color::*longest = &Color::red;
  int extent = 0;
  int middle = 0;
};

// Halves the widest box until there is one for every entry.
Palette ChoosePalette(std::vector<Color> samples) {
  std::priority_queue<ColorBox> boxes;
  boxes.emplace(samples);
  while (boxes.size() < kFullPalette && boxes.top().extent > 0) {
    // Copied because pop destroys the top. The boxes only view the samples, which partition
    // reorders in place.
    const ColorBox box = boxes.top();
    boxes.pop();
    const auto upper = std::partition(box.colors.begin(), box.colors.end(),
                                      [&box](Color color) { return color.*box.longest <= box.middle; });
    boxes.emplace(std::span(box.colors.begin(), upper));
    boxes.emplace(std::span(upper, box.colors.end()));
  }

  Palette palette;
  for (; !boxes.empty(); boxes.pop())
    palette.push_back({boxes.top().Mean(&Color::red), boxes.top().Mean(&Color::green), boxes.top().Mean(&Color::blue)});
  return palette;
}

}  // namespace

Palette GreyPalette(size_t count) {
  Palette palette;
  // The divisor rules out a count of 1. Four entries give 0, 85, 170 and 255.
  for (size_t i = 0; i < count; ++i) palette.push_back(Color::Grey(static_cast<uint8_t>(i * 255 / (count - 1))));
  return palette;
}

Palette PaddedPalette(const Image& image) {
  Palette palette = image.GetPalette();
  if (image.IsIndexed()) palette.resize(size_t{1} << image.Depth());
  return palette;
}

int SquaredDistance(Color a, Color b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

uint8_t FindNearestPaletteIndex(const Palette& palette, Color color) {
  const auto nearest = std::ranges::min_element(palette, {}, [color](Color c) { return SquaredDistance(c, color); });
  return static_cast<uint8_t>(nearest - palette.begin());
}

Image MapToPalette(const Image& image, const Palette& palette) {
  return IndexColors(image, palette, PaletteMatcher(palette));
}

Image QuantizeToPalette(const Image& image) {
  const std::optional<Palette> exact = ExactPalette(image);
  return MapToPalette(image, exact ? *exact : ChoosePalette(SampleColors(image)));
}

}  // namespace imagekit
