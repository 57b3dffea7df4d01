/*
 * Reads PCX pictures row by row into a target and writes them from an image. Decoding checks the
 * header, weighs the size it claims against the bytes behind it, and settles the palette before
 * the first row, because the target is begun with it. Each row then has its runs expanded, plane
 * after plane, and its planes merged into pixels. Writing is run-coded with 8 bits to a plane.
 */
#include "imagekit/codec_support.h"
#include "imagekit/formats.h"
#include "imagekit/palette.h"

namespace imagekit {
namespace {

constexpr size_t kHeaderSize = 128;
constexpr uint8_t kMagic = 10;
constexpr uint8_t kLatestVersion = 5;
constexpr size_t kHeaderColors = 16;
constexpr uint8_t kPaletteMark = 12;
// The top two bits mark a run and the lower six hold its length, hence the limit of 63.
constexpr uint8_t kRunFlag = 0xC0;
constexpr size_t kLongestRun = 63;

struct Header {
  bool runCoded = false;
  int bits = 0;  // of a pixel in one plane
  Size size;
  Palette colors;
  int planes = 0;
  size_t planeBytes = 0;

  int Depth() const { return bits * planes; }
};

Palette ReadColors(ByteReader& reader, size_t count) {
  Palette palette(count);
  // Braces evaluate their items from left to right, so the three reads keep the file's order.
  for (Color& color : palette) color = {reader.Byte(), reader.Byte(), reader.Byte()};
  return palette;
}

bool IsSupported(const Header& header) {
  if (header.size.width <= 0 || header.size.height <= 0) return false;
  // MergePlanes relies on this to stay inside each plane when it reads a full width. The stored
  // plane may be longer than the pixels need.
  if (header.planeBytes < BitsToBytes(header.size.width * header.bits)) return false;
  if (header.bits == 8) return header.planes == 1 || header.planes == 3 || header.planes == 4;
  // One bit in four planes or two bits in two planes pass; four bits in two planes do not. The 16
  // header colours are thus enough for these depths.
  return (header.bits == 1 || header.bits == 2 || header.bits == 4) && header.planes > 0 && header.Depth() <= 4;
}

Header ReadHeader(ByteReader& reader) {
  const uint8_t magic = reader.Byte(), version = reader.Byte(), coding = reader.Byte();
  Header header{coding == 1, reader.Byte()};
  const int left = reader.Little<uint16_t>(), top = reader.Little<uint16_t>();
  // The corners are inclusive: 0 to 639 is 640 pixels. A right edge before the left gives a width
  // of 0 or less, which IsSupported refuses.
  header.size = {reader.Little<uint16_t>() - left + 1, reader.Little<uint16_t>() - top + 1};
  reader.Skip(4);  // resolution
  header.colors = ReadColors(reader, kHeaderColors);
  reader.Skip(1);
  header.planes = reader.Byte();
  header.planeBytes = reader.Little<uint16_t>();
  reader.Seek(kHeaderSize);
  Require(reader.Ok() && magic == kMagic && version <= kLatestVersion && coding <= 1 && IsSupported(header));
  return header;
}

// A palette of 256 colours lies at the end of the file, behind its mark.
Palette ReadPalette(ByteSource& source, const Header& header) {
  // Two equal colours would hide the whole picture, so black and white replace them.
  if (header.Depth() == 1 && header.colors[0] == header.colors[1]) return {kBlack, kWhite};
  if (header.Depth() < 8) return {header.colors.begin(), header.colors.begin() + (1 << header.Depth())};
  // The mark and 256 colours take 769 bytes. The limit keeps a short file's tail out of the
  // header; too few bytes then lead to the grey palette.
  const uint64_t tailBytes = std::min<uint64_t>(source.Size() - kHeaderSize, 1 + 3 * kFullPalette);
  const std::optional<Bytes> tail = source.ReadBlock(source.Size() - tailBytes, tailBytes);
  Require(tail.has_value());
  ByteReader reader(*tail);
  const bool marked = reader.Byte() == kPaletteMark;
  Palette palette = ReadColors(reader, kFullPalette);
  return marked && reader.Ok() ? palette : GreyPalette();
}

// Some writers let a run go on into the next line.
class LineReader {
 public:
  LineReader(SourceStream& reader, const Header& header)
      : m_reader(reader), m_runCoded(header.runCoded), m_line(header.planes * header.planeBytes) {}

  // The line holds the planes one behind the other and is overwritten by the next call. What is
  // left of a run stays in m_value and m_left between calls.
  ByteSpan Next() {
    for (uint8_t& byte : m_line) {
      while (m_left == 0) StartRun();
      byte = m_value;
      --m_left;
    }
    return m_line;
  }

 private:
  void StartRun() {
    const uint8_t code = m_reader.Byte();
    const bool run = m_runCoded && code >= kRunFlag;
    // 0xC5 then 7 gives five sevens. 0xC0 gives a run of none, which is why Next loops until
    // something is left.
    m_left = run ? code - kRunFlag : 1;
    m_value = run ? m_reader.Byte() : code;
    Require(m_reader.Ok());
  }

  SourceStream& m_reader;
  bool m_runCoded;
  Bytes m_line;
  uint8_t m_value = 0;
  int m_left = 0;
};

// The planes are the channels of a true-colour picture, or the bits of an index.
void MergePlanes(ByteSpan line, const Header& header, std::span<uint8_t> out) {
  const bool channels = header.Depth() > 8;
  // A fourth plane of a true-colour picture is read with the line but not used.
  for (int plane = 0; plane < (channels ? 3 : header.planes); ++plane) {
    const ByteSpan values = line.subspan(plane * header.planeBytes);
    for (int x = 0; x < header.size.width; ++x) {
      if (channels) {
        out[3 * x + plane] = values[x];
      } else {
        // Plane 0 holds the lowest bits: 1, 0, 1, 1 in four one-bit planes make 1 + 4 + 8 = 13.
        // The bits are added to what is there, so the row must start as zeros.
        out[x] |= PackedValue(values, x, header.bits) << plane * header.bits;
      }
    }
  }
}

void WriteRuns(ByteWriter& out, ByteSpan values) {
  while (!values.empty()) {
    size_t count = 1;
    while (count < std::min(values.size(), kLongestRun) && values[count] == values[0]) ++count;
    // A single value from 0xC0 up would read as a run code, so it goes out as a run of one: 0xC8
    // becomes 0xC1 0xC8. A hundred equal bytes become runs of 63 and 37.
    if (count > 1 || values[0] >= kRunFlag) out.Byte(kRunFlag | count);
    out.Byte(values[0]);
    values = values.subspan(count);
  }
}

void WriteHeader(ByteWriter& out, const Image& image, size_t planeBytes) {
  const ImageResolution resolution;
  out.Byte(kMagic).Byte(kLatestVersion).Byte(1).Byte(8).Zeros(4);
  out.Little<uint16_t>(image.Width() - 1).Little<uint16_t>(image.Height() - 1);
  out.Little<uint16_t>(resolution.x).Little<uint16_t>(resolution.y).Zeros(3 * kHeaderColors + 1);
  out.Byte(image.PixelBytes()).Little<uint16_t>(planeBytes).Little<uint16_t>(1);
  out.Zeros(kHeaderSize - out.Size());
}

}  // namespace

Dimensions GetPCXDimensions(ByteSource& source) {
  const Bytes start = ReadStart(source, kHeaderSize);
  ByteReader reader(start);
  const Header header = ReadHeader(reader);
  return {header.size, ColorKindOf(header.Depth())};
}

void DecodePCX(ByteSource& source, RowTarget& target) {
  const Bytes start = ReadStart(source, kHeaderSize);
  ByteReader reader(start);
  const Header header = ReadHeader(reader);
  // A run of two bytes gives at most 63.
  const uint64_t lineBytes = uint64_t{header.planeBytes} * header.planes;
  // At 640 by 480 in 8 bits, the 307200 bytes of rows need at least 9753 bytes of runs.
  RequireBacking(source.Size() - kHeaderSize, lineBytes * header.size.height, header.runCoded ? kLongestRun : 1,
                 header.runCoded ? 2 : 1);
  target.Begin(header.size, header.Depth() > 8 ? 24 : 8, ReadPalette(source, header));
  SourceStream stream(source, kHeaderSize);
  LineReader lines(stream, header);
  for (int y = 0; y < header.size.height; ++y) {
    const std::span<uint8_t> row = target.Row(y);
    std::ranges::fill(row, 0);
    MergePlanes(lines.Next(), header, row);
    target.Done(y);
  }
}

Image ReadPCX(ByteSource& source) {
  return DecodeWhole([&](RowTarget& rows) { DecodePCX(source, rows); });
}

Bytes WritePCX(const Image& image) {
  // Rows are padded to an even length, so a width of 5 takes 6 bytes. The length must fit the
  // header's 16 bits, which makes 65534 the widest picture.
  Bytes plane(image.Width() + image.Width() % 2);
  Require(image.Depth() >= 8 && plane.size() <= UINT16_MAX, kBadArgument);
  ByteWriter out;
  WriteHeader(out, image, plane.size());
  for (int y = 0; y < image.Height(); ++y) {
    for (size_t channel = 0; channel < image.PixelBytes(); ++channel) {
      for (int x = 0; x < image.Width(); ++x) plane[x] = image.Pixel(x, y)[channel];
      // Coding each plane by itself keeps runs from crossing into the next plane or line.
      WriteRuns(out, plane);
    }
  }
  if (image.IsIndexed()) out.Byte(kPaletteMark);
  for (const Color color : PaddedPalette(image)) out.Byte(color.red).Byte(color.green).Byte(color.blue);
  return out.Take();
}

}  // namespace imagekit
