// The files of the graphics machines, as far as the browser reads them; docs/images.md has the layouts. A file that is
// of another type, cut short or absurd gives nothing. For these readers by path see orrelan_files.h.
#pragma once

#include <array>
#include <string>

#include "imagekit/image.h"

inline constexpr uint32_t kOrrelanThumbnailType = 500;
inline constexpr uint32_t kOrrelanMessageType = 702;
inline constexpr uint32_t kOrrelanImageType = 714;
// Images with a table before the picture, of four-byte and of one-byte entries.
inline constexpr uint32_t kOrrelanWideTableImageType = 716;
inline constexpr uint32_t kOrrelanByteTableImageType = 717;

bool IsOrrelanImageType(uint32_t type);
// Whether the host can open a file of that type as its canvas.
constexpr bool HostReadsOrrelanType(uint32_t type) {
  return type == kOrrelanMessageType || type == kOrrelanImageType || type == kOrrelanByteTableImageType;
}

inline constexpr size_t kOrrelanHeaderSize = 128;

// What the lists show of a file. A text is absent when its field holds no printable text.
struct OrrelanHeader {
  uint16_t type = 0;  // the low half of the type word
  std::optional<std::string> description;
  std::optional<std::string> keyWords;
};
std::optional<OrrelanHeader> ReadOrrelanHeader(ByteSource& source);

// The whole type word.
std::optional<uint32_t> GetOrrelanFileType(ByteSource& source);

using OrrelanFontIndices = std::array<int, 16>;
inline constexpr int kNoOrrelanFont = 0xFFFF;
std::optional<OrrelanFontIndices> ReadOrrelanFontIndices(ByteSource& source);

// The level bytes as stored, with a palette that shows them in their greys.
std::optional<imagekit::Image> ReadOrrelanThumbnail(ByteSource& source);
// Exactly the box's size, centred on white: 24 bits, blue first.
std::optional<imagekit::Image> LoadOrrelanThumbnail(ByteSource& source, imagekit::Size box);

struct OrrelanImageLayout {
  uint32_t type = 0;
  imagekit::Size size;
  uint64_t pixelOffset = 0;
};
std::optional<OrrelanImageLayout> ReadOrrelanImageLayout(ByteSource& source);
// Blue, green, red and the file's key, which is alpha inverted.
std::optional<Bytes> ReadOrrelanImagePixels(ByteSource& source, const OrrelanImageLayout& layout);
