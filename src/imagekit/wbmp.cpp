/*
 * Reads and writes two-colour WBMP pictures. ReadHeader serves both the size query and the
 * decoder, and leaves its reader at the first pixel byte, where DecodeWBMP starts its stream. Rows
 * are then unpacked one at a time into a target with one byte per pixel.
 */
#include "imagekit/codec_support.h"
#include "imagekit/formats.h"
#include "imagekit/palette.h"

namespace imagekit {
namespace {

constexpr size_t kLongestHeader = 12;
constexpr uint8_t kMoreFollows = 0x80;

// Seven bits a byte, the highest first.
int ReadSide(ByteReader& reader) {
  int side = 0;
  // The starting value only lets the loop begin. Bytes 0x81 0x00 give 1, then 1 << 7 | 0 = 128.
  for (uint8_t byte = kMoreFollows; byte & kMoreFollows;) {
    byte = reader.Byte();
    side = side << 7 | (byte & 0x7F);
    Require(side <= kLongestSide);
  }
  return side;
}

void WriteSide(ByteWriter& out, int side) {
  // Leading groups are left out, but a zero group in the middle is kept: 16384 becomes 0x81 0x80
  // 0x00.
  for (const int shift : {14, 7})
    if (side >> shift) out.Byte(kMoreFollows | (side >> shift & 0x7F));
  out.Byte(side & 0x7F);
}

// The format has no signature: only the file's exact length tells it from any other that begins with zeros.
Size ReadHeader(ByteReader& reader, uint64_t fileSize) {
  Require(reader.Big<uint16_t>() == 0);
  // Braces guarantee evaluation from left to right, so the width is read before the height.
  const Size size{ReadSide(reader), ReadSide(reader)};
  Require(reader.Ok() && size.width && size.height);
  // The product is taken in 64 bits, so large sides cannot wrap it into a match.
  Require(fileSize - reader.Position() == uint64_t{RowBytes(size.width, 1)} * size.height);
  return size;
}

}  // namespace

Dimensions GetWBMPDimensions(ByteSource& source) {
  const Bytes start = ReadStart(source, kLongestHeader);
  ByteReader reader(start);
  return {ReadHeader(reader, source.Size()), ColorKind::kTwoLevel};
}

void DecodeWBMP(ByteSource& source, RowTarget& target) {
  const Bytes start = ReadStart(source, kLongestHeader);
  ByteReader reader(start);
  const Size size = ReadHeader(reader, source.Size());
  // The palette's order gives the bits their meaning, 0 for black and 1 for white, and WriteWBMP
  // must use the same order.
  target.Begin(size, 8, {kBlack, kWhite});
  SourceStream stream(source, reader.Position());
  for (int y = 0; y < size.height; ++y) {
    const ByteSpan packed = stream.Take(RowBytes(size.width, 1));
    Require(stream.Ok());
    const std::span<uint8_t> row = target.Row(y);
    for (int x = 0; x < size.width; ++x) row[x] = PackedValue(packed, x, 1);
    target.Done(y);
  }
}

Image ReadWBMP(ByteSource& source) {
  return DecodeWhole([&](RowTarget& rows) { DecodeWBMP(source, rows); });
}

Bytes WriteWBMP(const Image& image) {
  ByteWriter out;
  out.Zeros(2);
  WriteSide(out, image.Width());
  WriteSide(out, image.Height());
  out.Append(PackPixels(MapToPalette(image, {kBlack, kWhite})).Pixels());
  return out.Take();
}

}  // namespace imagekit
