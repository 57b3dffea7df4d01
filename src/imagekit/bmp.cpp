#include <array>
#include <bit>

#include "imagekit/codec_support.h"
#include "imagekit/formats.h"
#include "imagekit/palette.h"
#include "imagekit/rows.h"

namespace imagekit {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kShortestInfoHeader = 16;  // an OS/2 header may stop after the depth
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kLongestHeaders = 256;

enum Compression : uint32_t { kPlain = 0, kRuns8 = 1, kRuns4 = 2, kBitFields = 3, kUnknown = UINT32_MAX };

using ChannelMasks = std::array<uint32_t, 3>;
constexpr ChannelMasks kMasks555 = {0x7C00, 0x03E0, 0x001F};
constexpr ChannelMasks kMasks888 = {0xFF0000, 0x00FF00, 0x0000FF};

struct Header {
  uint32_t headerSize = 0;
  Size size;
  bool topDown = false;
  int depth = 0;
  uint32_t compression = kPlain;
  ImageResolution resolution{0, 0, ResolutionUnit::kMetre};
  uint32_t colorCount = 0;
  ChannelMasks masks{};
};

size_t PaddedRowBytes(int width, int depth) { return (static_cast<size_t>(width) * depth + 31) / 32 * 4; }

void ReadCoreFields(ByteReader& reader, Header& header) {
  header.size = {reader.Little<uint16_t>(), reader.Little<uint16_t>()};
  reader.Skip(2);  // planes
  header.depth = reader.Little<uint16_t>();
}

// The fields past a shorter header's own length are zero.
void ReadInfoFields(ByteReader& stored, Header& header) {
  Require(header.headerSize >= kShortestInfoHeader);
  Bytes fields(kInfoHeaderSize - sizeof header.headerSize);
  std::ranges::copy(stored.Take(std::min(header.headerSize, kInfoHeaderSize) - sizeof header.headerSize),
                    fields.begin());
  ByteReader reader(fields);
  const int32_t width = reader.Little<int32_t>(), height = reader.Little<int32_t>();
  Require(height != INT32_MIN);
  header.size = {width, std::abs(height)};
  header.topDown = height < 0;
  reader.Skip(2);  // planes
  header.depth = reader.Little<uint16_t>();
  header.compression = reader.Little<uint32_t>();
  reader.Skip(4);  // size of the rows
  header.resolution.x = reader.Little<int32_t>();
  header.resolution.y = reader.Little<int32_t>();
  header.colorCount = reader.Little<uint32_t>();
  // Below its full length only an OS/2 header is this long, and its compression 3 is a fax coding.
  if (header.headerSize < kInfoHeaderSize && header.compression == kBitFields) header.compression = kUnknown;
}

bool IsSupported(const Header& header) {
  const int depth = header.depth;
  switch (header.compression) {
    case kPlain: return depth == 24 || (depth <= 32 && std::has_single_bit(static_cast<unsigned>(depth)));
    case kRuns8: return depth == 8;
    case kRuns4: return depth == 4;
    case kBitFields: return depth == 16 || depth == 32;
    default: return false;
  }
}

// Leaves the reader at the colour table.
Header ReadHeader(ByteReader& reader) {
  const uint64_t start = reader.Position();
  Header header{reader.Little<uint32_t>()};
  (header.headerSize == kCoreHeaderSize ? ReadCoreFields : ReadInfoFields)(reader, header);
  header.masks = header.depth == 16 ? kMasks555 : kMasks888;
  if (header.compression == kBitFields)
    for (uint32_t& mask : header.masks) mask = reader.Little<uint32_t>();
  reader.Seek(std::max<uint64_t>(reader.Position(), start + header.headerSize));
  Require(reader.Ok() && IsSupported(header) && header.size.width > 0 && header.size.height > 0);
  Require(header.size.FitsIn({kLongestSide, kLongestSide}), kNoMemory);
  return header;
}

uint64_t ColorEntryBytes(const Header& header) { return header.headerSize == kCoreHeaderSize ? 3 : 4; }

uint32_t ColorCount(const Header& header) {
  return header.colorCount || header.depth > 8 ? header.colorCount : 1u << header.depth;
}

// The table lies in the source at `offset`. Entries beyond 256 are never reached.
Palette ReadColorTable(ByteSource& source, uint64_t offset, const Header& header) {
  const uint32_t count = ColorCount(header);
  const uint64_t entryBytes = ColorEntryBytes(header);
  Require(offset + count * entryBytes <= source.Size());
  const std::optional<Bytes> table = source.ReadBlock(offset, std::min<uint64_t>(count, kFullPalette) * entryBytes);
  Require(table.has_value());
  Palette palette;
  for (size_t i = 0; i < table->size(); i += entryBytes)
    palette.push_back({(*table)[i + 2], (*table)[i + 1], (*table)[i]});
  return palette;
}

uint8_t MaskedChannel(uint32_t pixel, uint32_t mask) {
  const int shift = std::countr_zero(mask) % 32;
  return ScaleToByte((pixel & mask) >> shift, mask >> shift);
}

void DecodeRow(ByteSpan row, const Header& header, std::span<uint8_t> out) {
  const size_t width = header.size.width, step = header.depth / 8;
  if (header.depth <= 8) {
    for (size_t x = 0; x < width; ++x) out[x] = PackedValue(row, x, header.depth);
  } else if (header.depth >= 24 && header.masks == kMasks888) {
    for (size_t x = 0; x < width; ++x) Color{row[step * x + 2], row[step * x + 1], row[step * x]}.Put(&out[3 * x]);
  } else {
    ByteReader pixels(row);
    for (size_t x = 0; x < width; ++x) {
      const uint32_t pixel = step == 2 ? pixels.Little<uint16_t>() : pixels.Little<uint32_t>();
      for (size_t c = 0; c < 3; ++c) out[3 * x + c] = MaskedChannel(pixel, header.masks[c]);
    }
  }
}

// Where the rows lie, and in which order the picture's rows come from them.
struct RowsPlace {
  uint64_t offset = 0;
  bool topDown = false;

  int PictureRow(int stored, int height) const { return topDown ? stored : height - 1 - stored; }
};

// Read a few at a time, from the file, never all at once.
void ReadPlainRows(ByteSource& source, const Header& header, const RowsPlace& place, RowTarget& target) {
  constexpr size_t kChunk = 1 << 20;
  const size_t stride = PaddedRowBytes(header.size.width, header.depth);
  const int height = header.size.height, rowsAtOnce = static_cast<int>(std::max<size_t>(1, kChunk / stride));
  Bytes chunk;
  for (int first = 0; first < height; first += rowsAtOnce) {
    const int count = std::min(rowsAtOnce, height - first);
    chunk.resize(stride * count);
    Require(source.ReadAt(place.offset + uint64_t{stride} * first, chunk));
    for (int i = 0; i < count; ++i) {
      const int y = place.PictureRow(first + i, height);
      DecodeRow(ByteSpan(chunk).subspan(stride * i, stride), header, target.Row(y));
      target.Done(y);
    }
  }
}

// Pixels that the runs leave out keep index 0, and those beyond a row's end are dropped. Each row is handed on once
// the runs have left it, and one that they left without a pixel is handed on blank.
class RunDecoder {
 public:
  RunDecoder(ByteReader& reader, const Header& header, const RowsPlace& place, RowTarget& target)
      : m_reader(reader), m_depth(header.depth), m_size(header.size), m_place(place), m_target(target) {}

  void Decode() && {
    while (m_y < m_size.height) {
      const uint8_t count = m_reader.Byte();
      const ByteSpan value = m_reader.Take(1);
      Require(m_reader.Ok());
      count ? Put(value, count) : Escape(value[0]);
    }
  }

 private:
  enum : uint8_t { kEndOfRow, kEndOfPicture, kJump };

  void Escape(uint8_t code) {
    switch (code) {
      case kEndOfRow: m_x = 0, MoveDown(1); break;
      case kEndOfPicture: MoveDown(m_size.height - m_y); break;
      case kJump: {
        m_x += m_reader.Byte();
        const int down = m_reader.Byte();
        Require(m_reader.Ok());
        MoveDown(std::min(down, m_size.height - m_y));
        break;
      }
      default: Put(m_reader.Take((code * m_depth + 15) / 16 * 2), code);
    }
  }

  // The values repeat when there are fewer of them than pixels.
  void Put(ByteSpan values, size_t count) {
    Require(m_reader.Ok());
    if (m_x >= m_size.width) return;
    if (m_row.empty()) {
      m_row = m_target.Row(m_place.PictureRow(m_y, m_size.height));
      std::ranges::fill(m_row, 0);
    }
    const size_t held = values.size() * 8 / m_depth;
    for (size_t i = 0; i < count && m_x < m_size.width; ++i)
      m_row[static_cast<size_t>(m_x++)] = PackedValue(values, i % held, m_depth);
  }

  void MoveDown(int rows) {
    for (int i = 0; i < rows; ++i) {
      const int y = m_place.PictureRow(m_y++, m_size.height);
      m_row.empty() ? m_target.Blank(y) : m_target.Done(y);
      m_row = {};
    }
  }

  ByteReader& m_reader;
  int m_depth;
  Size m_size;
  RowsPlace m_place;
  RowTarget& m_target;
  std::span<uint8_t> m_row;
  int64_t m_x = 0;
  int m_y = 0;
};

// Runs of 255 pixels and the ends of rows pack any picture, and its end leaves the rest at index 0, as other readers
// leave it, wherever it comes: after the last row, or after the first pixels. So the runs are followed first, without
// making pixels, and only data that stops short fails here.
void RequireRunsToFill(ByteReader reader, const Header& header) {
  constexpr uint8_t kEndOfRow = 0, kEndOfPicture = 1, kJump = 2;
  int64_t y = 0;
  while (y < header.size.height) {
    const uint8_t count = reader.Byte(), code = reader.Byte();
    Require(reader.Ok());
    if (count != 0) continue;
    if (code == kEndOfPicture) return;
    if (code == kEndOfRow) {
      ++y;
    } else if (code == kJump) {
      reader.Skip(1);
      y += reader.Byte();
    } else {
      reader.Skip((code * header.depth + 15) / 16 * 2);
    }
  }
  Require(reader.Ok());
}

HeldBytes ReadRest(ByteSource& source, uint64_t offset) {
  Require(offset <= source.Size());
  Require(source.Size() - offset <= LargestBlock(), kNoMemory);
  HeldBytes rest(static_cast<size_t>(source.Size() - offset));
  Require(source.ReadAt(offset, rest.Span()));
  return rest;
}

bool IsRunCoded(const Header& header) { return header.compression == kRuns8 || header.compression == kRuns4; }

// The header lies at `start`. Without an offset the rows follow the colour table.
void DecodeDIB(ByteSource& source, uint64_t start, uint32_t rowsOffset, RowTarget& target) {
  Require(start <= source.Size());
  uint8_t size[4] = {};
  Require(source.ReadAt(start, size));
  const uint64_t headerBytes = std::max<uint64_t>(kLongestHeaders, ByteReader(size).Little<uint32_t>() + 12);
  const std::optional<Bytes> headers = source.ReadBlock(start, std::min(headerBytes, source.Size() - start));
  Require(headers.has_value());
  ByteReader reader(*headers);
  const Header header = ReadHeader(reader);
  const uint64_t tableAt = start + reader.Position();
  const bool withTable = header.depth <= 8 || !rowsOffset;
  Palette palette = withTable ? ReadColorTable(source, tableAt, header) : Palette();
  const RowsPlace place{
      rowsOffset ? rowsOffset : tableAt + (withTable ? ColorCount(header) * ColorEntryBytes(header) : 0),
      header.topDown};

  const HeldBytes runs = IsRunCoded(header) ? ReadRest(source, place.offset) : HeldBytes();
  if (!IsRunCoded(header)) {
    const uint64_t rowsBytes = uint64_t{PaddedRowBytes(header.size.width, header.depth)} * header.size.height;
    Require(place.offset <= source.Size() && rowsBytes <= source.Size() - place.offset);
  }
  if (IsRunCoded(header)) RequireRunsToFill(ByteReader(runs), header);
  target.Begin(header.size, header.depth <= 8 ? 8 : 24, std::move(palette));
  if (IsRunCoded(header)) {
    ByteReader runReader(runs);
    RunDecoder(runReader, header, place, target).Decode();
  } else {
    ReadPlainRows(source, header, place, target);
  }
}

// Gives the offset of the rows.
uint32_t ReadFileHeader(ByteReader& reader) {
  Require(AsText(reader.Take(2)) == "BM");
  reader.Skip(8);  // the file's size, which many writers get wrong, and two reserved words
  return reader.Little<uint32_t>();
}

uint32_t RowsSize(const Image& image) { return PaddedRowBytes(image.Width(), image.Depth()) * image.Height(); }

void WriteDIB(ByteWriter& out, const Image& image, const ImageResolution& resolution) {
  Require(!image.IsEmpty(), kBadArgument);
  const Palette palette = PaddedPalette(image);
  const bool metric = resolution.unit == ResolutionUnit::kMetre;
  out.Little<uint32_t>(kInfoHeaderSize).Little<int32_t>(image.Width()).Little<int32_t>(image.Height());
  out.Little<uint16_t>(1).Little<uint16_t>(image.Depth()).Little<uint32_t>(kPlain).Little<uint32_t>(RowsSize(image));
  out.Little<int32_t>(metric ? resolution.x : 0).Little<int32_t>(metric ? resolution.y : 0);
  out.Little<uint32_t>(palette.size()).Zeros(4);
  for (const Color color : palette) out.Byte(color.blue).Byte(color.green).Byte(color.red).Byte(0);
  WriteBlueFirstUpwards(out, image, PaddedRowBytes(image.Width(), image.Depth()));
}

}  // namespace

Dimensions GetBMPDimensions(ByteSource& source) {
  const Bytes start = ReadStart(source, kLongestHeaders);
  ByteReader reader(start);
  ReadFileHeader(reader);
  const Header header = ReadHeader(reader);
  return {header.size, ColorKindOf(header.depth), header.resolution};
}

void DecodeBMP(ByteSource& source, RowTarget& target) {
  const Bytes start = ReadStart(source, kFileHeaderSize);
  ByteReader reader(start);
  const uint32_t rowsOffset = ReadFileHeader(reader);
  Require(reader.Ok());
  DecodeDIB(source, kFileHeaderSize, rowsOffset, target);
}

Image ReadBMP(ByteSource& source) {
  return DecodeWhole([&](RowTarget& rows) { DecodeBMP(source, rows); });
}

Bytes WriteBMP(const Image& image, const ImageResolution& resolution) {
  const uint32_t rowsOffset = kFileHeaderSize + kInfoHeaderSize + 4 * PaddedPalette(image).size();
  ByteWriter out;
  out.Append(AsBytes("BM")).Little<uint32_t>(rowsOffset + RowsSize(image)).Zeros(4).Little<uint32_t>(rowsOffset);
  WriteDIB(out, image, resolution);
  return out.Take();
}

Image DIBToRGB(ByteSpan dib) {
  MemorySource source(dib);
  Image image = DecodeWhole([&](RowTarget& rows) { DecodeDIB(source, 0, 0, rows); });
  return image.IsIndexed() ? ToRGB(image) : std::move(image);
}

Bytes ImageToDIB(const Image& image) {
  ByteWriter out;
  WriteDIB(out, image, {});
  return out.Take();
}

}  // namespace imagekit
