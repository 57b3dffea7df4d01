/*
 * Reads the bitmap header of a video stream and turns its samples into 32-bit frames, blue first.
 * Parse refuses headers that are too short or give an impossible size, so the decoding can rely on
 * the size. DecodeSample then chooses the way: plain 24 and 32-bit rows are copied, Motion JPEG
 * has its own decoder, and the rest is converted by the kit.
 */
#include "media/clips/frame_formats.h"

#include <algorithm>

#include "imagekit/color.h"
#include "imagekit/formats.h"
#include "media/clips/motion_jpeg.h"

using namespace imagekit;

namespace {

constexpr uint32_t kPlainRows = 0;
constexpr uint32_t kBitFields = 3;
constexpr size_t kInfoHeaderSize = 40;
constexpr int kDeepestPixel = 64;

bool IsPossibleSize(int64_t width, int64_t height) {
  // The sides are 64-bit numbers and are checked before they are multiplied, so the product cannot
  // overflow.
  return width > 0 && height > 0 && std::max(width, height) <= kLongestSide && width * height <= kMostFramePixels;
}

void AddAlpha(ByteSpan row, uint8_t* out) {
  for (size_t i = 0; i < row.size(); i += 3, out += 4) {
    Color::At(&row[i]).Put(out);
    out[3] = kOpaque;
  }
}

void CopyRows(const FrameFormat& format, ByteSpan sample, Image& image) {
  const size_t pixelBytes = RowBytes(image.Width(), format.depth);
  // Some writers leave the padding out.
  const size_t stride = sample.size() == pixelBytes * image.Height() ? pixelBytes : format.RowBytes();
  ByteReader reader(sample);
  for (int y = 0; y < image.Height(); ++y) {
    const ByteSpan row = reader.Take(stride);
    // A sample that ends too early raises here, before its row is used.
    Require(reader.Ok());
    uint8_t* const out = image.Row(format.topDown ? y : image.Height() - 1 - y).data();
    // A 32-bit row has no padding and brings its own alpha. From a 24-bit row only the pixel bytes
    // are taken, so that padding is not read as a pixel.
    format.depth == 32 ? void(std::ranges::copy(row, out)) : AddAlpha(row.first(pixelBytes), out);
  }
}

Image ConvertRows(const FrameFormat& format, ByteSpan sample) {
  // The stored header with the sample behind it forms a complete bitmap in memory, which the kit
  // can read.
  Image image = ToRGBA(DIBToRGB(ByteWriter().Append(format.header).Append(sample).View()));
  Require(image.GetSize() == format.size);
  SwapRedBlue32(image.Pixels());
  return image;
}

}  // namespace

std::optional<FrameFormat> FrameFormat::Parse(ByteSpan header) {
  ByteReader reader(header);
  const uint32_t headerSize = reader.Little<uint32_t>();
  const int64_t width = reader.Little<int32_t>(), height = reader.Little<int32_t>();
  reader.Skip(2);  // planes
  const int depth = reader.Little<uint16_t>();
  const uint32_t compression = reader.Little<uint32_t>();
  if (std::min<size_t>(headerSize, header.size()) < kInfoHeaderSize) return std::nullopt;
  // A negative height marks a top-down picture. The absolute value is taken in 64 bits, where even
  // the lowest 32-bit number has a positive counterpart.
  if (!IsPossibleSize(width, std::abs(height)) || depth > kDeepestPixel) return std::nullopt;
  const Size size{static_cast<int>(width), static_cast<int>(std::abs(height))};
  return FrameFormat{Bytes(header.begin(), header.end()), size, height < 0, depth, compression};
}

bool FrameFormat::IsUncompressed() const { return compression == kPlainRows || compression == kBitFields; }

void DecodeSample(const FrameFormat& format, ByteSpan sample, Frame& frame) {
  const bool trueColor = format.compression == kPlainRows && (format.depth == 24 || format.depth == 32);
  // Only plain 32-bit rows keep alpha. A 32-bit format with bit fields goes through ConvertRows
  // and counts as opaque.
  frame.hasAlpha = trueColor && format.depth == 32;
  if (!trueColor && !format.IsMotionJpeg()) {
    frame.pixels = ConvertRows(format, sample);
    return;
  }
  // The lent picture is reused when size and depth match, so decoding frame after frame needs no
  // new one.
  if (frame.pixels.GetSize() != format.size || frame.pixels.Depth() != 32) frame.pixels = Image(format.size, 32);
  trueColor ? CopyRows(format, sample, frame.pixels) : DecodeMotionJpeg(sample, frame.pixels);
}
