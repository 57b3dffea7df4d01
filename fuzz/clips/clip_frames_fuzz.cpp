// The input is a byte that gives the length of a stream's format, that format, and one sample.
#include "media/clips/frame_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr imagekit::Size kQuickToDecode{256, 256};
  ByteReader reader({data, size});
  const std::optional<FrameFormat> format = FrameFormat::Parse(reader.Take(reader.Byte()));
  if (!format || !format->size.FitsIn(kQuickToDecode)) return 0;
  imagekit::Attempt([&] {
    Frame frame, other{imagekit::Image({5, 3}, 32)};
    DecodeSample(*format, reader.Take(reader.Remaining()), frame);
    ApplyMatte(other, frame, MatteMode::kMultiply);
    ApplyMatte(frame, other, MatteMode::kCopy);
    FitFrame(std::move(frame), {8, 6}, 32);
  });
  return 0;
}
