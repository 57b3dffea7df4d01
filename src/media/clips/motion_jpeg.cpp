#include "media/clips/motion_jpeg.h"

#include "imagekit/jpeg.h"

using namespace imagekit;

namespace {

constexpr int kQuality = 90;

// The rows `first`, `first + step` and so on.
bool DecodeRows(ByteSpan jpeg, const PixelRows<uint8_t>& rows, int first, int step) {
  return DecodeJPEGInto(
      jpeg,
      {rows.top + rows.stride * first, rows.stride * step, {rows.size.width, rows.size.height / step}, rows.order});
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
  const PixelRows<uint8_t> rows{frame.Pixels().data(), static_cast<ptrdiff_t>(frame.Stride()), frame.GetSize(),
                                PixelOrder::kBgra};
  Require(DecodeMotionJpegInto(sample, rows));
}

bool DecodeMotionJpegInto(ByteSpan sample, const PixelRows<uint8_t>& rows) {
  if (DecodeRows(sample, rows, 0, 1)) return true;
  if (rows.size.height % 2 != 0) return false;
  const int leading = IsUpperField(sample) ? 0 : 1;
  return DecodeRows(sample, rows, leading, 2) && DecodeRows(SecondField(sample), rows, 1 - leading, 2);
}

std::optional<Bytes> EncodeMotionJpeg(const FrameFormat& format, ByteSpan rows) {
  const uint8_t* const top = &rows[format.FrameBytes() - format.RowBytes()];
  return EncodeJPEG({top, -static_cast<ptrdiff_t>(format.RowBytes()), format.size, PixelOrder::kBgr}, {kQuality});
}

std::optional<Bytes> EncodeMotionJpeg(const Image& frame) {
  return EncodeJPEG({frame.Pixels().data(), static_cast<ptrdiff_t>(frame.Stride()), frame.GetSize(), PixelOrder::kBgra},
                    {kQuality});
}
