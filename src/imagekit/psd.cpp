/*
 * Reads the flattened picture that a PSD file stores after its sections, and writes such files
 * with neither resources nor layers. DecodePSD takes the header from the first bytes, walks a
 * 64-bit offset over three sections by their length fields, and leaves the offset at the channels.
 * DecodeChannels then opens one stream for each colour channel and gathers the target's rows line
 * by line, unpacking runs where the file uses them. One-channel pictures become 8-bit indexed rows
 * and the others 24-bit colour, whatever depth the file has.
 */
#include "imagekit/codec_support.h"
#include "imagekit/formats.h"
#include "imagekit/palette.h"

namespace imagekit {
namespace {

constexpr std::string_view kSignature = "8BPS";
constexpr size_t kHeaderSize = 26;
// The longest run is 128 equal bytes stored in two, the code and the value, so run-coded data
// unpacks to at most 64 times its size.
constexpr size_t kBestRatio = 64;

enum Mode : uint16_t { kBitmap = 0, kGrey = 1, kIndexed = 2, kRgb = 3, kCmyk = 4, kDuotone = 8 };
enum Coding : uint16_t { kPlain = 0, kRuns = 1 };

struct Header {
  int channels = 0;
  Size size;
  int bits = 0;
  uint16_t mode = 0;

  // Alpha and spot channels follow these.
  int ColorChannels() const { return mode == kCmyk ? 4 : mode == kRgb ? 3 : 1; }
  // One unpacked line of a single channel, not of the whole pixel: 10 pixels of 16 bits take 20
  // bytes.
  size_t LineBytes() const { return BitsToBytes(static_cast<size_t>(size.width) * bits); }
};

// Sides are read as signed numbers, so one of 2^31 or more arrives negative and is refused here
// with zero. Channels beyond the colour ones are allowed, fewer are not.
bool IsSupported(const Header& header) {
  if (header.size.width <= 0 || header.size.height <= 0 || header.channels < header.ColorChannels()) return false;
  if (header.mode == kBitmap) return header.bits == 1;
  return (header.mode <= kCmyk || header.mode == kDuotone) && (header.bits == 8 || header.bits == 16);
}

Header ReadHeader(ByteReader& reader) {
  Require(AsText(reader.Take(4)) == kSignature && reader.Big<uint16_t>() == 1);
  reader.Skip(6);
  Header header{reader.Big<uint16_t>()};
  // The file gives the height before the width.
  header.size.height = reader.Big<int32_t>();
  header.size.width = reader.Big<int32_t>();
  header.bits = reader.Big<uint16_t>();
  header.mode = reader.Big<uint16_t>();
  Require(reader.Ok() && IsSupported(header));
  Require(header.size.FitsIn({kLongestSide, kLongestSide}), kNoMemory);
  return header;
}

// The length that begins a section of the file at `offset`.
uint64_t SectionLength(ByteSource& source, uint64_t offset) {
  uint8_t length[4] = {};
  // The offset is a sum of lengths the file claims, so it may lie past the end and is compared
  // with the size before reading.
  Require(offset <= source.Size() && source.ReadAt(offset, length));
  return ByteReader(length).Big<uint32_t>();
}

// An indexed file's colour mode data holds the reds, then the greens, then the blues.
Palette PaletteOf(const Header& header, ByteSource& source, uint64_t offset, uint64_t length) {
  if (header.mode == kBitmap) return {kWhite, kBlack};
  // Duotone pictures are shown as grey too, and their mode data is passed over.
  if (header.mode != kIndexed) return GreyPalette();
  const uint64_t count = length / 3;
  Palette palette(std::min<uint64_t>(count, kFullPalette));
  for (const auto channel : {&Color::red, &Color::green, &Color::blue}) {
    const std::optional<Bytes> values = source.ReadBlock(offset, palette.size());
    Require(values.has_value());
    for (size_t i = 0; i < palette.size(); ++i) palette[i].*channel = (*values)[i];
    // Steps by the stored count, not by the palette's size, which may have been cut: 768 bytes of
    // data put the greens 256 bytes after the reds.
    offset += count;
  }
  return palette;
}

// Fills the whole line or fails. A code of 0 to 127 copies that many bytes plus one, and -1 to
// -127 repeats the next byte one time more than its magnitude. The bytes -2, 7, 1, 5, 6 give 7, 7,
// 7, 5, 6. Counts are cut to the room left, and packed bytes beyond a full line are ignored.
ByteSpan UnpackRuns(ByteSpan packed, std::span<uint8_t> line) {
  ByteReader reader(packed);
  for (std::span<uint8_t> rest = line; !rest.empty();) {
    const int code = reader.Big<int8_t>();
    // This code stands for no bytes at all, so it must not reach the count below, which would make
    // it 129.
    if (code == INT8_MIN) continue;
    const size_t count = std::min<size_t>(std::abs(code) + 1, rest.size());
    if (code < 0) {
      std::fill_n(rest.begin(), count, reader.Byte());
    } else {
      std::ranges::copy(reader.Take(count), rest.begin());
    }
    Require(reader.Ok());
    rest = rest.subspan(count);
  }
  return line;
}

// Spreads one channel's line over the row's interleaved pixels. Of 16-bit samples the high byte,
// stored first, is kept: 0x12F0 gives 0x12.
void PutLine(ByteSpan line, int bits, int channel, size_t pixelBytes, std::span<uint8_t> row) {
  for (size_t x = 0; x < row.size() / pixelBytes; ++x) {
    const uint8_t value = bits == 16 ? line[2 * x] : PackedValue(line, x, bits);
    uint8_t* const pixel = &row[x * pixelBytes];
    if (channel < 3) {
      pixel[channel] = value;
    } else {
      // The pixel holds the first three inks until the fourth turns them into a colour in place,
      // so channels must be put in ascending order.
      ColorOfInks(Color::At(pixel), value).Put(pixel);
    }
  }
}

// The channels lie one after the other, so each is read onwards from where it begins, and each row of the picture
// takes its line of every channel. Run-coded lines are as long as the table before them says.
void DecodeChannels(ByteSource& source, uint64_t offset, const Header& header, Palette palette, RowTarget& target) {
  uint8_t codingBytes[2] = {};
  Require(offset <= source.Size() && source.ReadAt(offset, codingBytes));
  const uint16_t coding = ByteReader(codingBytes).Big<uint16_t>();
  Require(coding == kPlain || coding == kRuns);
  offset += sizeof codingBytes;
  const uint64_t height = header.size.height, channels = header.ColorChannels();
  // Accounts for the lengths, the table as read and the line buffer before they are allocated.
  const Charge tables(height * channels * (sizeof(uint64_t) + (coding == kRuns ? 2 : 0)) + header.LineBytes());
  std::vector<uint64_t> lengths(height * channels, header.LineBytes());
  if (coding == kRuns) {
    // The table also covers channels that are not decoded. For 100 rows of RGB with alpha it is
    // 800 bytes, of which 600 are read and all are skipped.
    const uint64_t tableBytes = 2 * height * header.channels;
    Require(tableBytes <= source.Size() - offset);
    const std::optional<Bytes> table = source.ReadBlock(offset, 2 * height * channels);
    Require(table.has_value());
    ByteReader reader(*table);
    for (uint64_t& length : lengths) length = reader.Big<uint16_t>();
    offset += tableBytes;
  }
  RequireBacking(source.Size() - offset, height * header.LineBytes() * channels, coding == kRuns ? kBestRatio : 1);

  std::vector<SourceStream> streams;
  streams.reserve(channels);
  for (uint64_t channel = 0; channel < channels; ++channel) {
    // Table lengths can add up to more than the file holds. Such a stream starts at the end, and
    // the check after Take deals with it when its line is wanted.
    streams.emplace_back(source, std::min(offset, source.Size()));
    for (uint64_t y = 0; y < height; ++y) offset += lengths[channel * height + y];
  }
  const size_t pixelBytes = channels == 1 ? 1 : 3;
  target.Begin(header.size, channels == 1 ? 8 : 24, std::move(palette));
  Bytes line(header.LineBytes());
  for (int y = 0; y < header.size.height; ++y) {
    const std::span<uint8_t> row = target.Row(y);
    for (int channel = 0; channel < static_cast<int>(channels); ++channel) {
      const ByteSpan stored = streams[channel].Take(lengths[channel * height + y]);
      Require(streams[channel].Ok());
      PutLine(coding == kRuns ? UnpackRuns(stored, line) : stored, header.bits, channel, pixelBytes, row);
    }
    target.Done(y);
  }
}

}  // namespace

Dimensions GetPSDDimensions(ByteSource& source) {
  const Bytes start = ReadStart(source, kHeaderSize);
  ByteReader reader(start);
  const Header header = ReadHeader(reader);
  return {header.size, header.ColorChannels() == 1 ? ColorKind::kIndexed : ColorKind::kTrueColor};
}

void DecodePSD(ByteSource& source, RowTarget& target) {
  const Bytes start = ReadStart(source, kHeaderSize);
  ByteReader reader(start);
  const Header header = ReadHeader(reader);
  const uint64_t modeLength = SectionLength(source, kHeaderSize);
  // An indexed file with 768 bytes of mode data has its next section at 26 + 4 + 768 = 798.
  uint64_t offset = kHeaderSize + 4 + modeLength;
  for (int section = 0; section < 2; ++section) offset += 4 + SectionLength(source, offset);  // resources, layers
  DecodeChannels(source, offset, header, PaletteOf(header, source, kHeaderSize + 4, modeLength), target);
}

Image ReadPSD(ByteSource& source) {
  return DecodeWhole([&](RowTarget& rows) { DecodePSD(source, rows); });
}

// Writes 8-bit samples, uncoded. A 32-bit picture gets its alpha as a fourth channel in RGB mode,
// which DecodeChannels passes over when reading it back.
Bytes WritePSD(const Image& image) {
  Require(image.Depth() >= 8, kBadArgument);
  const Palette palette = PaddedPalette(image);
  ByteWriter out;
  out.Append(AsBytes(kSignature)).Big<uint16_t>(1).Zeros(6).Big<uint16_t>(image.PixelBytes());
  out.Big<uint32_t>(image.Height()).Big<uint32_t>(image.Width());
  out.Big<uint16_t>(8).Big<uint16_t>(image.IsIndexed() ? kIndexed : kRgb).Big<uint32_t>(3 * palette.size());
  for (const auto channel : {&Color::red, &Color::green, &Color::blue})
    for (const Color& color : palette) out.Byte(color.*channel);
  out.Zeros(8).Big<uint16_t>(kPlain);  // neither resources nor layers
  // Takes the interleaved pixels apart into planes: with three bytes a pixel, the first channel is
  // bytes 0, 3, 6 and so on.
  for (size_t channel = 0; channel < image.PixelBytes(); ++channel)
    for (size_t i = channel; i < image.Pixels().size(); i += image.PixelBytes()) out.Byte(image.Pixels()[i]);
  return out.Take();
}

}  // namespace imagekit
