#include "imagekit/codec_support.h"
#include "imagekit/formats.h"
#include "imagekit/palette.h"

namespace imagekit {
namespace {

constexpr std::string_view kSignature = "8BPS";
constexpr size_t kHeaderSize = 26;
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
  size_t LineBytes() const { return BitsToBytes(static_cast<size_t>(size.width) * bits); }
};

bool IsSupported(const Header& header) {
  if (header.size.width <= 0 || header.size.height <= 0 || header.channels < header.ColorChannels()) return false;
  if (header.mode == kBitmap) return header.bits == 1;
  return (header.mode <= kCmyk || header.mode == kDuotone) && (header.bits == 8 || header.bits == 16);
}

Header ReadHeader(ByteReader& reader) {
  Require(AsText(reader.Take(4)) == kSignature && reader.Big<uint16_t>() == 1);
  reader.Skip(6);
  Header header{reader.Big<uint16_t>()};
  header.size.height = reader.Big<int32_t>();
  header.size.width = reader.Big<int32_t>();
  header.bits = reader.Big<uint16_t>();
  header.mode = reader.Big<uint16_t>();
  Require(reader.Ok() && IsSupported(header));
  Require(header.size.FitsIn({kLongestSide, kLongestSide}), kNoMemory);
  return header;
}

ByteSpan TakeSection(ByteReader& reader) { return reader.Take(reader.Big<uint32_t>()); }

Palette PaletteOf(const Header& header, ByteSpan modeData) {
  if (header.mode == kBitmap) return {kWhite, kBlack};
  if (header.mode != kIndexed) return GreyPalette();
  const size_t count = modeData.size() / 3;
  Palette palette(std::min(count, kFullPalette));
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = {modeData[i], modeData[count + i], modeData[2 * count + i]};
  return palette;
}

ByteSpan UnpackRuns(ByteSpan packed, std::span<uint8_t> line) {
  ByteReader reader(packed);
  for (std::span<uint8_t> rest = line; !rest.empty();) {
    const int code = reader.Big<int8_t>();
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

void PutLine(ByteSpan line, int bits, int channel, int y, Image& image) {
  for (int x = 0; x < image.Width(); ++x) {
    const uint8_t value = bits == 16 ? line[2 * x] : PackedValue(line, x, bits);
    uint8_t* const pixel = image.Pixel(x, y);
    if (channel < 3) {
      pixel[channel] = value;
    } else {
      ColorOfInks(Color::At(pixel), value).Put(pixel);
    }
  }
}

Image ReadChannels(ByteReader& reader, const Header& header) {
  const uint16_t coding = reader.Big<uint16_t>();
  Require(coding == kPlain || coding == kRuns);
  const uint64_t height = header.size.height;
  ByteReader lengths(reader.Take(coding == kRuns ? 2 * height * header.channels : 0));
  RequireBacking(reader, height * header.LineBytes() * header.ColorChannels(), coding == kRuns ? kBestRatio : 1);

  Image image(header.size, header.ColorChannels() == 1 ? 8 : 24);
  Bytes line(header.LineBytes());
  for (int channel = 0; channel < header.ColorChannels(); ++channel) {
    for (int y = 0; y < image.Height(); ++y) {
      const ByteSpan stored = reader.Take(coding == kRuns ? lengths.Big<uint16_t>() : line.size());
      PutLine(coding == kRuns ? UnpackRuns(stored, line) : stored, header.bits, channel, y, image);
    }
  }
  return image;
}

}  // namespace

Dimensions GetPSDDimensions(ByteSource& source) {
  const Bytes start = ReadStart(source, kHeaderSize);
  ByteReader reader(start);
  const Header header = ReadHeader(reader);
  return {header.size, header.ColorChannels() == 1 ? ColorKind::kIndexed : ColorKind::kTrueColor};
}

Image ReadPSD(ByteSource& source) {
  const HeldBytes file = ReadAll(source);
  ByteReader reader(file);
  const Header header = ReadHeader(reader);
  const ByteSpan modeData = TakeSection(reader);
  TakeSection(reader);  // resources
  TakeSection(reader);  // layers
  Image image = ReadChannels(reader, header);
  image.SetPalette(PaletteOf(header, modeData));
  return image;
}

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
  for (size_t channel = 0; channel < image.PixelBytes(); ++channel)
    for (size_t i = channel; i < image.Pixels().size(); i += image.PixelBytes()) out.Byte(image.Pixels()[i]);
  return out.Take();
}

}  // namespace imagekit
