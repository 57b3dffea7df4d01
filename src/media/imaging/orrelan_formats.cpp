/*
 * Walks the machines' files block by block and picks out their texts, type, font indices,
 * thumbnail and pixels. BlockReader holds the position in the source and raises when a block is
 * cut short, and Optionally turns such a failed walk into an empty result. The fields follow one
 * another without names or markers, so the order of the reads and skips is the format itself.
 * Images are read in two steps: the layout gives the offset and size with which the pixels are
 * fetched later.
 */
#include "media/imaging/orrelan_formats.h"

#include <algorithm>

#include "media/imaging/image_ex.h"
#include "media/util/file_names.h"

using imagekit::Image;
using imagekit::Require;

namespace {

constexpr size_t kTextFieldSize = 60;
constexpr size_t kFirstBlockSize = 136;
constexpr size_t kImageHeaderSize = 152;

// Steps through a file of any length, and raises where the file ends too soon.
class BlockReader {
 public:
  explicit BlockReader(ByteSource& source, uint64_t position = 0) : m_source(source), m_position(position) {}

  uint64_t Position() const { return m_position; }
  // A step back beyond the start wraps round to a position that no file has.
  void Skip(int64_t count) { m_position += static_cast<uint64_t>(count); }

  // The position moves only once the block has come. Skip checks nothing, so a skip past the end
  // shows up at the next Take.
  Bytes Take(size_t count) {
    std::optional<Bytes> block = m_source.ReadBlock(m_position, count);
    Require(block.has_value());
    m_position += count;
    return std::move(*block);
  }

  template <std::integral T>
  T Big() {
    return ByteReader(Take(sizeof(T))).Big<T>();
  }

 private:
  ByteSource& m_source;
  uint64_t m_position;
};

// The status of the attempt is dropped on purpose: the result is assigned only if read returns, so
// it stays empty after a failure.
template <class Read>
auto Optionally(Read read) {
  std::optional<decltype(read())> result;
  imagekit::Attempt([&] { result = read(); });
  return result;
}

std::optional<std::string> TextOf(ByteSpan field) {
  if (!IsPrintableText(field)) return std::nullopt;
  return std::string(ByteReader(field).ZeroTerminated());
}

// Good for one Read, since the position only moves on from the header to the pixels.
class OrrelanThumbnailReader {
 public:
  explicit OrrelanThumbnailReader(ByteSource& source) : m_file(source) {}

  Image Read() {
    ReadHeader();
    Require(m_hasThumbnail);
    SkipToThumbnail();
    m_file.Skip(2);
    // Braces evaluate from left to right, so the width is surely read before the height; with the
    // arguments of an ordinary call the order would be open.
    const imagekit::Size size{m_file.Big<int16_t>(), m_file.Big<int16_t>()};
    m_file.Skip(4);
    return Image(m_file.Take(imagekit::ImageBytes(size, 8)), size, 8, LevelPalette());
  }

 private:
  // 264 + 1920 = 2184 bytes, which is also the position from which SkipToThumbnail starts.
  static constexpr size_t kHeaderAndRecordsSize = 264 + 192 * 10;
  static constexpr size_t kThumbnailBlockSize = 10;
  static constexpr size_t kTableSize = 768;
  static constexpr uint16_t kSecondWalk = 18;
  static constexpr uint16_t kHasBlock1 = 0x20;
  static constexpr uint16_t kHasTable = 0x04;

  // The lengths and flags lie at 234 to 241 and 256 to 261 of the block. They must be read before
  // SkipToThumbnail, which works from them alone.
  void ReadHeader() {
    const Bytes header = m_file.Take(kHeaderAndRecordsSize);
    ByteReader reader(header);
    Require(reader.Big<uint32_t>() == kOrrelanThumbnailType);
    reader.Seek(234);
    m_block1Length = reader.Big<uint32_t>();
    m_block2Length = reader.Big<int16_t>();
    m_layout = reader.Big<uint16_t>();
    reader.Seek(256);
    m_block3Length = reader.Big<uint32_t>();
    m_hasThumbnail = reader.Big<uint16_t>() != 0;
  }

  // With layout 0x24 and lengths 100, 20 and 30 this skips 100 + 20 + 30 + 768 = 918 bytes, from
  // 2184 to 3102. Read then finds the size at 3104 and the pixels at 3112. Layout 18 has neither
  // the 0x20 nor the 0x04 bit, so it takes its own branch and never skips a table.
  void SkipToThumbnail() {
    if (m_layout == kSecondWalk && m_block1Length != 0) {
      m_file.Skip(m_block1Length);
      m_file.Take(kThumbnailBlockSize);
    } else if (m_layout & kHasBlock1) {
      m_file.Skip(m_block1Length);
    }
    // This length is signed, so a negative one steps back.
    m_file.Skip(m_block2Length);
    m_file.Skip(m_block3Length);
    if (m_layout & kHasTable) m_file.Skip(kTableSize);
  }

  // Bits 1 to 3 of a byte choose the grey and the others are ignored: byte 6 gives index 3, which
  // is 145, and byte 16 gives index 0, which is white.
  static imagekit::Palette LevelPalette() {
    constexpr uint8_t kGreys[] = {255, 218, 182, 145, 109, 72, 36, 0};
    imagekit::Palette palette;
    for (size_t byte = 0; byte < imagekit::kFullPalette; ++byte)
      palette.push_back(imagekit::Color::Grey(kGreys[byte >> 1 & 7]));
    return palette;
  }

  BlockReader m_file;
  uint32_t m_block1Length = 0;
  int16_t m_block2Length = 0;
  uint32_t m_block3Length = 0;
  uint16_t m_layout = 0;
  bool m_hasThumbnail = false;
};

// The count is in entries, not bytes: 10 entries take 2 + 2 + 40 bytes in the wide table and 2 + 2
// + 10 in the other. A plain image has no table, not even a count.
void SkipImageTable(BlockReader& file, uint32_t type) {
  if (type == kOrrelanImageType) return;
  file.Skip(2);
  file.Skip(file.Big<uint16_t>() * (type == kOrrelanWideTableImageType ? 4 : 1));
}

}  // namespace

bool IsOrrelanImageType(uint32_t type) {
  return type == kOrrelanImageType || type == kOrrelanWideTableImageType || type == kOrrelanByteTableImageType;
}

std::optional<OrrelanHeader> ReadOrrelanHeader(ByteSource& source) {
  return Optionally([&] {
    const Bytes header = BlockReader(source).Take(kOrrelanHeaderSize);
    ByteReader reader(header);
    // The cast drops the upper half of the word, so 0x000102CA is listed as 714.
    // GetOrrelanFileType would not take it for an image.
    const auto type = static_cast<uint16_t>(reader.Big<uint32_t>());
    reader.Skip(4);
    return OrrelanHeader{type, TextOf(reader.Take(kTextFieldSize)), TextOf(reader.Take(kTextFieldSize))};
  });
}

// The whole first block is asked for, though the type is its first four bytes: a file of fewer
// than 136 bytes has no type.
std::optional<uint32_t> GetOrrelanFileType(ByteSource& source) {
  return Optionally([&] { return ByteReader(BlockReader(source).Take(kFirstBlockSize)).Big<uint32_t>(); });
}

std::optional<OrrelanFontIndices> ReadOrrelanFontIndices(ByteSource& source) {
  constexpr uint16_t kHasExtraBlock = 0x100;
  // An absent type is unequal to any number, so an unreadable file ends here too.
  if (GetOrrelanFileType(source) != kOrrelanMessageType) return std::nullopt;
  return Optionally([&] {
    BlockReader file(source, kFirstBlockSize);
    const uint16_t flags = file.Big<uint16_t>();
    // The indices start at 136 + 2 + 14 + 20 = 172, or at 308 with the extra block.
    file.Skip(14 + (flags & kHasExtraBlock ? 136 : 0) + 20);
    OrrelanFontIndices indices;
    // Read unsigned, so that 0xFFFF stays kNoOrrelanFont and does not become -1.
    for (int& index : indices) index = file.Big<uint16_t>();
    return indices;
  });
}

std::optional<Image> ReadOrrelanThumbnail(ByteSource& source) {
  return Optionally([&] { return OrrelanThumbnailReader(source).Read(); });
}

std::optional<Image> LoadOrrelanThumbnail(ByteSource& source, imagekit::Size box) {
  CISImageEx picture(ReadOrrelanThumbnail(source).value_or(Image()));
  return picture.ResizeToFit(box) == imagekit::kOk ? picture.DetachBuffer(true) : std::nullopt;
}

std::optional<OrrelanImageLayout> ReadOrrelanImageLayout(ByteSource& source) {
  const std::optional<uint32_t> type = GetOrrelanFileType(source);
  if (!type || !IsOrrelanImageType(*type)) return std::nullopt;
  return Optionally([&] {
    BlockReader file(source, kImageHeaderSize);
    SkipImageTable(file, *type);
    file.Skip(10);
    const imagekit::Size size{file.Big<uint16_t>(), file.Big<uint16_t>()};
    // Checked here so that a layout is given only when its pixels fit in the file. A plain image
    // has its size at 162 and its pixels at 166, so one of 100 by 50 needs 166 + 20000 bytes.
    Require(file.Position() + imagekit::ImageBytes(size, 32) <= source.Size());
    return OrrelanImageLayout{*type, size, file.Position()};
  });
}

std::optional<Bytes> ReadOrrelanImagePixels(ByteSource& source, const OrrelanImageLayout& layout) {
  return Optionally([&] {
    Bytes pixels = BlockReader(source, layout.pixelOffset).Take(imagekit::ImageBytes(layout.size, 32));
    // The key is stored first and moves to the end: bytes 1 2 3 4 become 2 3 4 1. Four bytes a
    // pixel make the steps land exactly on the end.
    for (auto pixel = pixels.begin(); pixel != pixels.end(); pixel += 4) std::rotate(pixel, pixel + 1, pixel + 4);
    return pixels;
  });
}
