#include "media/clips/motion_jpeg.h"

#include "imagekit/jpeg.h"

using namespace imagekit;

namespace {

constexpr int kQuality = 90;

// The rows `first`, `first + step` and so on.
bool DecodeRows(ByteSpan jpeg, Image& frame, int first, int step) {
  const ptrdiff_t stride = static_cast<ptrdiff_t>(frame.Stride()) * step;
  return DecodeJPEGInto(jpeg,
                        {frame.Row(first).data(), stride, {frame.Width(), frame.Height() / step}, PixelOrder::kBgra});
}

// Capture cards name the field in a segment that follows the start mark. Where they do not, the lower one leads.
bool IsUpperField(ByteSpan jpeg) {
  ByteReader reader(jpeg);
  reader.Skip(6);  // the start mark, and the segment's mark and length
  return AsText(reader.Take(5)) == "AVI1\x01";
}

ByteSpan SecondField(ByteSpan sample) {
  const std::string_view bytes = AsText(sample);
  const size_t start = bytes.find("\xFF\xD8\xFF", bytes.find("\xFF\xD9"));
  Require(start != bytes.npos);
  return sample.subspan(start);
}

}  // namespace

void DecodeMotionJpeg(ByteSpan sample, Image& frame) {
  if (DecodeRows(sample, frame, 0, 1)) return;
  Require(frame.Height() % 2 == 0);
  const int leading = IsUpperField(sample) ? 0 : 1;
  Require(DecodeRows(sample, frame, leading, 2) && DecodeRows(SecondField(sample), frame, 1 - leading, 2));
}

std::optional<Bytes> EncodeMotionJpeg(const FrameFormat& format, ByteSpan rows) {
  const uint8_t* const top = &rows[format.FrameBytes() - format.RowBytes()];
  return EncodeJPEG({top, -static_cast<ptrdiff_t>(format.RowBytes()), format.size, PixelOrder::kBgr}, {kQuality});
}

std::optional<Bytes> EncodeMotionJpeg(const Image& frame) {
  return EncodeJPEG({frame.Pixels().data(), static_cast<ptrdiff_t>(frame.Stride()), frame.GetSize(), PixelOrder::kBgra},
                    {kQuality});
}
