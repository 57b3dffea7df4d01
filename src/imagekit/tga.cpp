#include <cstring>

#include "imagekit/codec_support.h"
#include "imagekit/formats.h"
#include "imagekit/palette.h"
#include "imagekit/transform.h"

namespace imagekit {
namespace {

constexpr size_t kHeaderSize = 18;
constexpr size_t kLongestRun = 128;
constexpr size_t kBandSize = 128 << 10;

enum Kind : uint8_t { kMapped = 1, kTrueColor = 2, kGrey = 3 };
constexpr uint8_t kRunCoded = 8;
constexpr uint8_t kRightToLeft = 0x10;
constexpr uint8_t kTopDown = 0x20;
constexpr uint8_t kAttributeBits = 0x0F;
constexpr uint16_t kOpaqueBit = 0x8000;

// The members are in the file's order, since their initialisers read it.
struct Header {
  explicit Header(ByteReader& reader)
      : idLength(reader.Byte()),
        hasMap(reader.Byte()),
        type(reader.Byte()),
        mapStart(reader.Little<uint16_t>()),
        mapLength(reader.Little<uint16_t>()),
        mapDepth(reader.Byte()),
        origin(reader.Little<uint32_t>()),
        size{reader.Little<uint16_t>(), reader.Little<uint16_t>()},
        depth(reader.Byte()),
        descriptor(reader.Byte()) {
    Require(reader.Ok() && IsSupported());
  }

  static bool IsColorDepth(int bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }
  int GetKind() const { return type & ~kRunCoded; }
  size_t MapBytes() const { return hasMap ? mapLength * BitsToBytes(mapDepth) : 0; }
  // Two-byte colour keeps its top bit as alpha when the descriptor gives the pixel attribute bits.
  bool HasAlphaBit() const {
    return GetKind() == kTrueColor && BitsToBytes(depth) == 2 && (descriptor & kAttributeBits);
  }
  bool IsSupported() const {
    if (hasMap > 1 || (hasMap && !IsColorDepth(mapDepth)) || !size.width || !size.height) return false;
    if (GetKind() == kMapped) return hasMap && depth == 8;
    if (GetKind() == kGrey) return depth == 8 || depth == 16;
    return GetKind() == kTrueColor && IsColorDepth(depth);
  }

  uint8_t idLength, hasMap, type;
  uint16_t mapStart, mapLength;
  uint8_t mapDepth;
  uint32_t origin;
  Size size;
  uint8_t depth, descriptor;
};

Color DecodeColor(const uint8_t* stored, size_t bytes) {
  if (bytes > 2) return {stored[2], stored[1], stored[0]};
  const uint32_t bits = stored[0] | stored[1] << 8;
  return {ScaleToByte(bits >> 10 & 31, 31), ScaleToByte(bits >> 5 & 31, 31), ScaleToByte(bits & 31, 31)};
}

Palette ReadPalette(ByteReader& reader, const Header& header) {
  const size_t entryBytes = BitsToBytes(header.mapDepth);
  const ByteSpan map = reader.Take(header.MapBytes());
  if (header.GetKind() != kMapped) return GreyPalette();
  Palette palette(header.mapStart);
  for (size_t i = 0; i < map.size(); i += entryBytes) palette.push_back(DecodeColor(&map[i], entryBytes));
  return palette;
}

template <size_t kStoredBytes>
void DecodeTrueColor(ByteSpan stored, uint8_t* out) {
  for (const uint8_t* in = stored.data(), *end = in + stored.size(); in != end; in += kStoredBytes, out += 4) {
    const uint8_t pixel[] = {in[2], in[1], in[0], kStoredBytes == 4 ? in[kStoredBytes - 1] : kOpaque};
    std::memcpy(out, pixel, sizeof pixel);
  }
}

// Turns stored pixels into the picture's, in the file's order.
void DecodePixels(ByteSpan stored, const Header& header, uint8_t* out) {
  const size_t step = BitsToBytes(header.depth);
  if (step == 1) {
    std::ranges::copy(stored, out);
    return;
  }
  if (step == 3) return DecodeTrueColor<3>(stored, out);
  if (step == 4) return DecodeTrueColor<4>(stored, out);
  const bool grey = header.GetKind() == kGrey, alphaBit = header.HasAlphaBit();
  for (size_t i = 0; i < stored.size(); i += step, out += 4) {
    (grey ? Color::Grey(stored[i]) : DecodeColor(&stored[i], step)).Put(out);
    const bool opaque = !alphaBit || (stored[i + 1] << 8 & kOpaqueBit);
    out[3] = grey ? stored[i + 1] : opaque ? kOpaque : 0;
  }
}

// A packet may run on into the next row.
void DecodePackets(ByteReader& reader, const Header& header, Image& image) {
  const size_t pixelBytes = image.PixelBytes();
  for (std::span<uint8_t> rest = image.Pixels(); !rest.empty();) {
    const uint8_t packet = reader.Byte();
    const size_t count = std::min<size_t>((packet & 0x7F) + 1, rest.size() / pixelBytes);
    const size_t stored = packet & 0x80 ? 1 : count;
    DecodePixels(reader.Take(stored * BitsToBytes(header.depth)), header, rest.data());
    Require(reader.Ok());
    for (size_t i = stored * pixelBytes; i < count * pixelBytes; ++i) rest[i] = rest[i - pixelBytes];
    rest = rest.subspan(count * pixelBytes);
  }
}

// Plain rows go from the source to their places in bands, so the file is never held whole.
void ReadPlainRows(ByteSource& source, uint64_t offset, const Header& header, Image& image) {
  const size_t rowBytes = BitsToBytes(header.depth) * header.size.width;
  const int bandRows = static_cast<int>(kBandSize / rowBytes) + 1;
  Bytes band;
  for (int y = 0; y < image.Height(); offset += band.size()) {
    band.resize(std::min(bandRows, image.Height() - y) * rowBytes);
    Require(source.ReadAt(offset, band));
    for (ByteReader rows(band); rows.Remaining() > 0; ++y)
      DecodePixels(rows.Take(rowBytes), header,
                   image.Row(header.descriptor & kTopDown ? y : image.Height() - 1 - y).data());
  }
}

void ReadPackets(ByteSource& source, size_t offset, const Header& header, Image& image) {
  const HeldBytes file = ReadAll(source);
  ByteReader reader(file);
  reader.Skip(offset);
  DecodePackets(reader, header, image);
  if (!(header.descriptor & kTopDown)) FlipVertical(image);
}

}  // namespace

Dimensions GetTGADimensions(ByteSource& source) {
  const Bytes start = ReadStart(source, kHeaderSize);
  ByteReader reader(start);
  const Header header(reader);
  return {header.size, ColorKindOf(header.depth)};
}

Image ReadTGA(ByteSource& source) {
  const Bytes start = ReadStart(source, kHeaderSize);
  ByteReader fields(start);
  const Header header(fields);
  const size_t pixelsStart = kHeaderSize + header.idLength + header.MapBytes();
  const Bytes head = ReadStart(source, pixelsStart);
  ByteReader reader(head);
  reader.Skip(kHeaderSize + header.idLength);
  Palette palette = ReadPalette(reader, header);
  const uint64_t storedBytes = uint64_t{BitsToBytes(header.depth)} * header.size.width * header.size.height;
  const bool packets = header.type & kRunCoded;
  Require(reader.Ok() && storedBytes / (packets ? kLongestRun : 1) <= source.Size() - pixelsStart);

  Image image(header.size, header.depth == 8 ? 8 : 32, std::move(palette));
  packets ? ReadPackets(source, pixelsStart, header, image) : ReadPlainRows(source, pixelsStart, header, image);
  if (header.descriptor & kRightToLeft) FlipHorizontal(image);
  return image;
}

// Uncompressed and bottom-up, the form that every reader knows.
Bytes WriteTGA(const Image& image) {
  Require(!image.IsEmpty(), kBadArgument);
  if (image.Depth() == 1) return WriteTGA(UnpackPixels(image));
  const Palette palette = PaddedPalette(image);
  const bool mapped = image.IsIndexed();
  ByteWriter out;
  out.Byte(0).Byte(mapped).Byte(mapped ? kMapped : kTrueColor);
  out.Zeros(2).Little<uint16_t>(palette.size()).Byte(mapped ? 24 : 0).Zeros(4);
  out.Little<uint16_t>(image.Width()).Little<uint16_t>(image.Height());
  out.Byte(image.Depth()).Byte(image.Depth() == 32 ? 8 : 0);
  for (const Color color : palette) out.Byte(color.blue).Byte(color.green).Byte(color.red);
  WriteBlueFirstUpwards(out, image, image.Stride());
  return out.Take();
}

}  // namespace imagekit
