/*
 * Reads and writes TGA pictures. Decoding parses the 18-byte header, reads the colour map behind
 * the id field and checks the claimed size against the source's length before the target is begun.
 * Run-coded and plain pixels then take the same way: StoredRows gives the buffer of the next row,
 * DecodePixels fills it in the file's order, and StoredRows mirrors it if need be and hands it
 * back. One-byte pixels stay 8-bit indices into a palette, and wider ones become 32 bits.
 */
#include <cstring>

#include "imagekit/codec_support.h"
#include "imagekit/formats.h"
#include "imagekit/palette.h"

namespace imagekit {
namespace {

constexpr size_t kHeaderSize = 18;
constexpr size_t kLongestRun = 128;

enum Kind : uint8_t { kMapped = 1, kTrueColor = 2, kGrey = 3 };
constexpr uint8_t kRunCoded = 8;
constexpr uint8_t kRightToLeft = 0x10;
constexpr uint8_t kTopDown = 0x20;
constexpr uint8_t kAttributeBits = 0x0F;
constexpr uint16_t kOpaqueBit = 0x8000;

// The members are in the file's order, since their initialisers read it.
struct Header {
  // The braces around the two reads of size fix their order, width before height, which
  // parentheses would not.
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
  // Clears the run bit alone, so type 10 gives kTrueColor, while a type with other high bits set
  // matches no kind and is refused.
  int GetKind() const { return type & ~kRunCoded; }
  // Counts a map whatever the kind, since a true-colour file may carry one that lies before its
  // pixels.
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

// Colour is stored blue first, and a fourth byte is left to the caller. Two bytes hold five bits a
// channel: 0x7C00 gives 31, 0, 0, which is pure red. The top bit is ignored here and read by
// DecodePixels.
Color DecodeColor(const uint8_t* stored, size_t bytes) {
  if (bytes > 2) return {stored[2], stored[1], stored[0]};
  const uint32_t bits = stored[0] | stored[1] << 8;
  return {ScaleToByte(bits >> 10 & 31, 31), ScaleToByte(bits >> 5 & 31, 31), ScaleToByte(bits & 31, 31)};
}

Palette ReadPalette(ByteReader& reader, const Header& header) {
  const size_t entryBytes = BitsToBytes(header.mapDepth);
  const ByteSpan map = reader.Take(header.MapBytes());
  if (header.GetKind() != kMapped) return GreyPalette();
  // Indices count from the start of the whole palette, so the entries before mapStart are filled
  // in: with a mapStart of 16, index 20 finds the fifth stored entry.
  Palette palette(header.mapStart);
  for (size_t i = 0; i < map.size(); i += entryBytes) palette.push_back(DecodeColor(&map[i], entryBytes));
  return palette;
}

template <size_t kStoredBytes>
void DecodeTrueColor(ByteSpan stored, uint8_t* out) {
  // The loop ends only when in meets end exactly, so stored must hold whole pixels.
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
    // The bit counts only when the header declares attribute bits. Then the bytes 00 7C give a
    // transparent red and 00 FC an opaque one; without them both are opaque.
    const bool opaque = !alphaBit || (stored[i + 1] << 8 & kOpaqueBit);
    out[3] = grey ? stored[i + 1] : opaque ? kOpaque : 0;
  }
}

// Hands on each stored row, in the file's order, at its place in the picture and the right way round.
class StoredRows {
 public:
  StoredRows(const Header& header, RowTarget& target)
      : m_target(target),
        m_height(header.size.height),
        m_pixelBytes(header.depth == 8 ? 1 : 4),
        m_topDown(header.descriptor & kTopDown),
        m_rightToLeft(header.descriptor & kRightToLeft) {}

  // Each call must be followed by Done before the next, since Done uses the m_y set here. Without
  // kTopDown, a picture of three rows is filled in the order 2, 1, 0.
  std::span<uint8_t> Next() {
    m_y = m_topDown ? m_stored : m_height - 1 - m_stored;
    ++m_stored;
    return m_target.Row(m_y);
  }
  void Done(std::span<uint8_t> row) {
    if (m_rightToLeft) MirrorRow(row);
    m_target.Done(m_y);
  }

 private:
  void MirrorRow(std::span<uint8_t> row) const {
    // A width of 0 is refused with the header, so right cannot wrap below zero. Three pixels of 4
    // bytes swap offsets 0 and 8 and leave the middle one.
    for (size_t left = 0, right = row.size() - m_pixelBytes; left < right; left += m_pixelBytes, right -= m_pixelBytes)
      std::swap_ranges(&row[left], &row[left] + m_pixelBytes, &row[right]);
  }

  RowTarget& m_target;
  int m_height;
  size_t m_pixelBytes;
  bool m_topDown, m_rightToLeft;
  int m_stored = 0, m_y = 0;
};

// A packet may run on into the next row.
void DecodePackets(SourceStream& stream, const Header& header, StoredRows& rows) {
  const size_t pixelBytes = header.depth == 8 ? 1 : 4, storedBytes = BitsToBytes(header.depth);
  uint8_t repeated[4] = {};
  // At most one of these is above zero. They live outside the row loop, so that a packet cut by
  // the end of a row goes on in the next.
  size_t left = 0, literal = 0;  // pixels of the packet still to come
  for (int y = 0; y < header.size.height; ++y) {
    const std::span<uint8_t> row = rows.Next();
    for (std::span<uint8_t> rest = row; !rest.empty();) {
      if (left == 0 && literal == 0) {
        const uint8_t packet = stream.Byte();
        // The low seven bits hold the count less one: 0x83 is a run of 4 pixels, 0x02 is 3 literal
        // ones.
        const size_t count = (packet & 0x7F) + 1;
        if (packet & 0x80) {
          DecodePixels(stream.Take(storedBytes), header, repeated);
          left = count;
        } else {
          literal = count;
        }
        Require(stream.Ok());
      }
      // With 3 pixels of room left, a packet of 5 gives 3 here and 2 to the next row. What runs
      // past the last row is dropped.
      const size_t count = std::min(left + literal, rest.size() / pixelBytes);
      if (literal) {
        DecodePixels(stream.Take(count * storedBytes), header, rest.data());
        Require(stream.Ok());
        literal -= count;
      } else {
        for (size_t i = 0; i < count; ++i) std::copy_n(repeated, pixelBytes, &rest[i * pixelBytes]);
        left -= count;
      }
      rest = rest.subspan(count * pixelBytes);
    }
    rows.Done(row);
  }
}

// Plain rows go from the source to their places a block at a time, so the file is never held whole.
void DecodePlainRows(SourceStream& stream, const Header& header, StoredRows& rows) {
  const size_t rowBytes = BitsToBytes(header.depth) * header.size.width;
  for (int y = 0; y < header.size.height; ++y) {
    const std::span<uint8_t> row = rows.Next();
    const ByteSpan stored = stream.Take(rowBytes);
    Require(stream.Ok());
    DecodePixels(stored, header, row.data());
    rows.Done(row);
  }
}

}  // namespace

Dimensions GetTGADimensions(ByteSource& source) {
  const Bytes start = ReadStart(source, kHeaderSize);
  ByteReader reader(start);
  const Header header(reader);
  return {header.size, ColorKindOf(header.depth)};
}

void DecodeTGA(ByteSource& source, RowTarget& target) {
  const Bytes start = ReadStart(source, kHeaderSize);
  ByteReader fields(start);
  const Header header(fields);
  const size_t pixelsStart = kHeaderSize + header.idLength + header.MapBytes();
  // The start is read again because the lengths of the id and the map are known only from the
  // header.
  const Bytes head = ReadStart(source, pixelsStart);
  ByteReader reader(head);
  reader.Skip(kHeaderSize + header.idLength);
  Palette palette = ReadPalette(reader, header);
  // Worked out in 64 bits, since 65535 x 65535 pixels of 4 bytes pass 32 bits.
  const uint64_t storedBytes = uint64_t{BitsToBytes(header.depth)} * header.size.width * header.size.height;
  const bool packets = header.type & kRunCoded;
  // Ok comes first, as it shows that the source reaches pixelsStart, without which the subtraction
  // would wrap. A packet gives at most 128 pixels, so dividing by that never asks too much: 1000 x
  // 1000 at 24 bits needs 3,000,000 bytes plain but only 23,437 in packets. Standing before Begin,
  // this keeps a short file from making the target allocate for a huge picture.
  Require(reader.Ok() && storedBytes / (packets ? kLongestRun : 1) <= source.Size() - pixelsStart);

  target.Begin(header.size, header.depth == 8 ? 8 : 32, std::move(palette));
  SourceStream stream(source, pixelsStart);
  StoredRows rows(header, target);
  (packets ? DecodePackets : DecodePlainRows)(stream, header, rows);
}

Image ReadTGA(ByteSource& source) {
  return DecodeWhole([&](RowTarget& rows) { DecodeTGA(source, rows); });
}

// Uncompressed and bottom-up, the form that every reader knows.
Bytes WriteTGA(const Image& image) {
  Require(!image.IsEmpty(), kBadArgument);
  if (image.Depth() == 1) return WriteTGA(UnpackPixels(image));
  const Palette palette = PaddedPalette(image);
  const bool mapped = image.IsIndexed();
  ByteWriter out;
  out.Byte(0).Byte(mapped).Byte(mapped ? kMapped : kTrueColor);
  // The zeros are the map's start and, after its depth, the four bytes of the origin, in the order
  // in which Header reads them.
  out.Zeros(2).Little<uint16_t>(palette.size()).Byte(mapped ? 24 : 0).Zeros(4);
  out.Little<uint16_t>(image.Width()).Little<uint16_t>(image.Height());
  // The 8 declares the alpha bits. Both direction flags stay clear, which matches rows written
  // upwards and from left to right.
  out.Byte(image.Depth()).Byte(image.Depth() == 32 ? 8 : 0);
  for (const Color color : palette) out.Byte(color.blue).Byte(color.green).Byte(color.red);
  WriteBlueFirstUpwards(out, image, image.Stride());
  return out.Take();
}

}  // namespace imagekit
