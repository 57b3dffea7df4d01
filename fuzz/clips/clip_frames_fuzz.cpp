// The input is a byte that gives the length of a stream's format, that format, and one sample.
#include "media/clips/frame_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr imagekit::Size kQuickToDecode{256, 256};
  ByteReader reader({data, size});
  const std::optional<FrameFormat> format = FrameFormat::Parse(reader.Take(reader.Byte()));
  if (!format || !format->size.FitsIn(kQuickToDecode)) return 0;
  const ByteSpan sample = reader.Take(reader.Remaining());
  imagekit::Attempt([&] {
    // Into memory of another depth, and then again into the memory of the frame before.
    Frame frame{imagekit::Image(format->size, 24)}, other{imagekit::Image({5, 3}, 32)};
    DecodeSample(*format, sample, frame);
    frame = FrameIn(std::move(frame.pixels).TakePixels(), format->size);
    DecodeSample(*format, sample, frame);
    ApplyMatte(other, frame, MatteMode::kMultiply);
    ApplyMatte(frame, other, MatteMode::kCopy);
    FitFrame(std::move(frame), {8, 6}, 32);
  });
  return 0;
}
