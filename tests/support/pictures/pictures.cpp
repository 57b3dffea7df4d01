/*
 * Makes a picture of four coloured quarters, checks pictures against it or each other, and passes
 * them to and from ImageMagick. Writing hands over raw pixels with their size on the command line;
 * reading gets size and pixels back in one stream of standard output. The checks share PixelIs,
 * which reports the first channel that is off.
 */
#include "tests/support/pictures/pictures.h"

#include "framework/text.h"
#include "imagekit/color.h"

using namespace imagekit;

namespace {

// Row by row from the top left, as red, green, blue and alpha; a 24-bit picture takes just the
// first three.
constexpr uint8_t kQuarters[4][4] = {{220, 30, 40, 255}, {20, 180, 60, 192}, {30, 50, 200, 128}, {240, 220, 70, 64}};

testing::AssertionResult PixelIs(const Image& image, int x, int y, const uint8_t* expected, int channels,
                                 int tolerance) {
  for (int c = 0; c < channels; ++c) {
    const int actual = image.Pixel(x, y)[c];
    if (std::abs(actual - expected[c]) > tolerance)
      return testing::AssertionFailure() << Format("channel %d at %d, %d is %d, not %d", c, x, y, actual, expected[c]);
  }
  return testing::AssertionSuccess();
}

// ImageMagick would list the layers of a PSD file, and refuses an indexed one even when it is its own.
std::string ReadingCommand(const ScratchFolder& folder, const std::string& name) {
  constexpr size_t kModeOffset = 25;
  constexpr uint8_t kIndexed = 2;
  const bool psd = name.ends_with(".psd");
  // The colour mode is a big-endian 16-bit field at 24, so this is its low byte. Both results end
  // in a convert command with its input named, because ReadWithMagick appends its output options.
  if (psd && ReadBytes(folder / name).at(kModeOffset) == kIndexed)
    return "ffmpeg -v error -i '" + name + "' -c:v png -f rawvideo - | convert -";
  return "convert -limit thread 1 '" + name + (psd ? "[0]'" : "'");
}

}  // namespace

Image TestPicture(Size size, int depth) {
  Image image(size, depth);
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      std::copy_n(kQuarters[2 * (y >= size.height / 2) + (x >= size.width / 2)], image.PixelBytes(), image.Pixel(x, y));
  return image;
}

testing::AssertionResult ShowsTestPicture(const Image& image, int tolerance) {
  if (image.IsEmpty()) return testing::AssertionFailure() << "there is no picture";
  const Image rgb = ToRGB(image);
  for (int quarter = 0; quarter < 4; ++quarter) {
    // At width 8 the two columns are 2 and 6, the middles of the halves.
    const int x = rgb.Width() * (1 + quarter % 2 * 2) / 4, y = rgb.Height() * (1 + quarter / 2 * 2) / 4;
    if (auto same = PixelIs(rgb, x, y, kQuarters[quarter], 3, tolerance); !same) return same;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult LooksLike(const Image& actual, const Image& expected, int tolerance) {
  if (actual.GetSize() != expected.GetSize())
    return testing::AssertionFailure() << "the size is " << testing::PrintToString(actual.GetSize());
  // When one side lacks alpha, the alpha that ToRGBA gives it must not count.
  const int channels = actual.Depth() == 32 && expected.Depth() == 32 ? 4 : 3;
  const Image a = ToRGBA(actual), b = ToRGBA(expected);
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (auto same = PixelIs(a, x, y, b.Pixel(x, y), channels, tolerance); !same) return same;
  return testing::AssertionSuccess();
}

std::string WriteWithMagick(const ScratchFolder& folder, const Image& image, const std::string& name,
                            const std::string& options) {
  const ScratchFolder own;
  const Image pixels = image.IsIndexed() ? ToRGB(image) : image;
  folder.Run(Format("convert -limit thread 1 -size %dx%d -depth 8 '%s:%s' %s '%s'", image.Width(), image.Height(),
                    pixels.Depth() == 32 ? "rgba" : "rgb", LinuxPath(own.Write("pixels", pixels.Pixels())).c_str(),
                    options.c_str(), name.c_str()));
  // PNG8:a.png gives a.png; without a colon npos + 1 wraps to 0 and the whole name stays.
  return folder / name.substr(name.find(':') + 1);
}

Image ReadWithMagick(const ScratchFolder& folder, const std::string& name) {
  const std::string output =
      folder.Run(ReadingCommand(folder, name) + " -auto-orient -format '%w %h;' -write info:- -depth 8 rgba:-");
  // The output starts like "64 48;" and the raw pixels follow at once, so only the first semicolon
  // counts.
  const ByteSpan pixels = AsBytes(output).subspan(output.find(';') + 1);
  // Eight characters are enough for the height and spare a copy of the pixels.
  const Size size{LeadingInteger(output), LeadingInteger(output.substr(output.find(' ') + 1, 8))};
  return Image(Bytes(pixels.begin(), pixels.end()), size, 32);
}

void imagekit::PrintTo(const Size& size, std::ostream* out) { *out << size.width << " x " << size.height; }

void imagekit::PrintTo(const Color& color, std::ostream* out) {
  *out << Format("(%d, %d, %d)", color.red, color.green, color.blue);
}
