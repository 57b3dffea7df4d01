// The tags behind the host's data in a message file; docs/message-files.md has the layout.
#pragma once

#include <array>

#include "framework/bytes.h"

// A GUID as it is stored.
using TagId = std::array<uint8_t, 16>;

constexpr TagId MakeTagId(uint32_t first, uint16_t second, uint16_t third, uint64_t last) {
  const uint64_t fields = first | uint64_t{second} << 32 | uint64_t{third} << 48;
  TagId id{};
  for (size_t i = 0; i < 8; ++i) {
    id[i] = static_cast<uint8_t>(fields >> 8 * i);
    id[15 - i] = static_cast<uint8_t>(last >> 8 * i);
  }
  return id;
}

inline constexpr TagId kContentKindsTag = MakeTagId(0xD989C347, 0x7C1D, 0x4EB8, 0xBB6B'6E358FB59AFF);
inline constexpr TagId kThumbnailsTag = MakeTagId(0x174CB2DF, 0x0AFA, 0x4A2D, 0x8E54'3D3DA8A54BE6);
inline constexpr TagId kMessageInfoTag = MakeTagId(0xA9F85CE6, 0x3D6F, 0x4E69, 0xB116'B70912E1DACE);
inline constexpr TagId kCustomPropertiesTag = MakeTagId(0x8EED37CC, 0xECFF, 0x4160, 0xBA1B'EDD312DB33D2);

namespace tag_layout {
inline constexpr TagId kMarker = MakeTagId(0xBDBAF840, 0x5834, 0x4B91, 0x93FE'36B4A2EF3474);
inline constexpr uint16_t kVersion = 1;
inline constexpr size_t kReservedSize = 10;
inline constexpr size_t kHeaderSize = 32;
inline constexpr size_t kOlderHeaderSize = 20;
inline constexpr size_t kTrailerSize = 20;
}  // namespace tag_layout

struct FileTag {
  TagId id{};
  uint64_t start = 0;
  uint64_t end = 0;
  // Nothing when the stored length does not end at the trailer. Such a tag is passed over, but never read.
  std::optional<uint64_t> payloadStart;

  uint64_t TrailerStart() const { return end - tag_layout::kTrailerSize; }
  uint64_t Size() const { return end - start; }
};

// Walks the tags from the newest to the oldest. It reads a block at a time, so that the small tags at the end of a
// message cost one read between them.
class TagChain {
 public:
  explicit TagChain(ByteSource& source) : m_source(source), m_size(source.Size()) {}

  ByteSource& Source() const { return m_source; }
  // Whether the source refused a read, so that a tag which was not found may be there all the same.
  bool ReadFailed() const { return m_readFailed; }

  std::optional<FileTag> Newest() { return TagEndingAt(m_size); }
  std::optional<FileTag> Before(const FileTag& tag) { return TagEndingAt(tag.start); }
  // The newest tag of the id, if that one is sound.
  std::optional<FileTag> Find(const TagId& id);

  // A longer payload is cut at the limit.
  std::optional<Bytes> ReadPayload(const FileTag& tag, uint64_t limit = UINT64_MAX);
  std::optional<Bytes> ReadPayload(const TagId& id, uint64_t limit = UINT64_MAX);

 private:
  std::optional<FileTag> TagEndingAt(uint64_t end);
  // Good until the next call; empty when the bytes cannot be read.
  ByteSpan Peek(uint64_t offset, size_t count);
  std::optional<Bytes> ReadBlock(uint64_t offset, uint64_t count);

  ByteSource& m_source;
  uint64_t m_size;
  Bytes m_block;
  uint64_t m_blockStart = 0;
  bool m_readFailed = false;
};
