/*
 * Feeds hand-written bytes to the matte, header and sample functions, with no clip file involved,
 * and compares the pixels as hex, blue first.
 */
#include <gmock/gmock.h>

#include "media/clips/frame_formats.h"
#include "tests/support/scratch.h"

namespace {

Frame FrameOf(imagekit::Size size, std::string_view hex) { return {imagekit::Image(Hex(hex), size, 32), true}; }

Bytes Header(int width, int height, int depth) {
  ByteWriter header;
  // 4 + 4 + 4 + 2 + 2 bytes and 24 zeros make the 40 that the first field announces.
  header.Little<uint32_t>(40).Little<int32_t>(width).Little<int32_t>(height).Little<uint16_t>(1);
  return header.Little<uint16_t>(depth).Zeros(24).Take();
}

TEST(Matte, ChangesOnlyThePixelsThatBothFramesHave) {
  // One column by three rows over a frame of 2 x 2: only the left column changes, and the matte's
  // third row has no partner. Its blue values 80 and 00 count; multiplied, C8 * 80 / FF gives 64.
  const Frame tallMatte = FrameOf({1, 3}, "80FFFFFF 00FFFFFF 55555555");
  const std::pair<MatteMode, const char*> cases[] = {{MatteMode::kMultiply, "64800107 11111111 00000008 22222222"},
                                                     {MatteMode::kCopy, "C8FF0180 11111111 C8FF0100 22222222"},
                                                     {MatteMode::kInvertedCopy, "C8FF017F 11111111 C8FF01FF 22222222"}};
  for (const auto& [mode, expected] : cases) {
    Frame frame = FrameOf({2, 2}, "C8FF0107 11111111 C8FF0108 22222222");
    ApplyMatte(frame, tallMatte, mode);
    EXPECT_EQ(frame.pixels, FrameOf({2, 2}, expected).pixels) << expected;
  }
}

TEST(FrameFormat, RefusesSizesThatNoClipHas) {
  // INT32_MIN has no positive counterpart, so a height cannot simply be negated.
  const imagekit::Size sizes[] = {{0, 1}, {1, 0}, {-4, 4}, {1, INT32_MIN}, {70000, 1}, {5000, 5000}};
  for (const auto [width, height] : sizes) EXPECT_FALSE(FrameFormat::Parse(Header(width, height, 24))) << width;
  EXPECT_FALSE(FrameFormat::Parse(ByteSpan(Header(4, 4, 24)).first(39)));
}

TEST(UncompressedSample, MayLackItsPaddingButNoPixel) {
  const FrameFormat format = FrameFormat::Parse(Header(1, 2, 24)).value();
  // A row of one pixel takes 3 bytes, padded to 4. The rows are stored bottom up, so 040506 ends
  // on top.
  for (const char* sample : {"01020300 04050600", "010203 040506"}) {
    // The memory that a frame lends may have served a frame of another shape.
    for (Frame frame : {Frame(), Frame{imagekit::Image({1, 2}, 24)}, FrameIn(Bytes(64, 0xEE), {1, 2})}) {
      DecodeSample(format, Hex(sample), frame);
      EXPECT_EQ(frame.pixels, FrameOf({1, 2}, "040506FF 010203FF").pixels);
    }
  }
  Frame frame;
  // Five bytes, where two rows need six.
  EXPECT_THROW(DecodeSample(format, Hex("010203 0405"), frame), imagekit::Error);
}

}  // namespace
