// The test picture, and ImageMagick as the other party to picture files.
#pragma once

#include <gtest/gtest.h>

#include "imagekit/image.h"
#include "tests/support/scratch.h"

// Four quarters: red and green above, blue and yellow below. A swapped channel, a flip, a mirror or a turn each spoil
// it. At 32 bits their alphas are 255, 192, 128 and 64.
imagekit::Image TestPicture(imagekit::Size size, int depth = 24);

// Looks at the colours in the middle of the quarters, so it holds at any size and depth and after lossy coding.
testing::AssertionResult ShowsTestPicture(const imagekit::Image& image, int tolerance = 12);
// Compares every pixel's colour, and its alpha when both have one.
testing::AssertionResult LooksLike(const imagekit::Image& actual, const imagekit::Image& expected, int tolerance = 0);

// Has ImageMagick write the picture, and gives the path. The name may start with a format, as in "PNG8:a.png".
std::string WriteWithMagick(const ScratchFolder& folder, const imagekit::Image& image, const std::string& name,
                            const std::string& options = {});
// What ImageMagick (for an indexed PSD, ffmpeg) sees in a file of the folder, at 32 bits.
imagekit::Image ReadWithMagick(const ScratchFolder& folder, const std::string& name);

// The kit's limit on blocks lowered for the whole process while it lives.
class LowerLimit {
 public:
  explicit LowerLimit(size_t limit) { imagekit::SetLargestBlock(limit); }
  LowerLimit(const LowerLimit&) = delete;
  ~LowerLimit() { imagekit::SetLargestBlock(imagekit::kLargestBlock); }
};

namespace imagekit {
void PrintTo(const Size& size, std::ostream* out);
void PrintTo(const Color& color, std::ostream* out);
}  // namespace imagekit
