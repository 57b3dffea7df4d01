#include "media/tags/tag_chain.h"

#include <algorithm>

using namespace tag_layout;

namespace {

constexpr uint64_t kBlockSize = 4096;

TagId ReadId(ByteReader& reader) {
  TagId id{};
  std::ranges::copy(reader.Take(id.size()), id.begin());
  return id;
}

// The version word alone cannot tell the layouts apart, since an older tag's length may begin with the same two bytes,
// and another writer may fill the reserved bytes. The layout is the one whose length ends at the trailer; where both
// do, the version word 1 says the current one.
std::optional<uint64_t> FindPayloadStart(const FileTag& tag, ByteReader header) {
  const uint64_t room = tag.TrailerStart() - tag.start;
  const bool olderFits = uint64_t{ByteReader(header).Little<uint32_t>()} + kOlderHeaderSize == room;

  const auto version = header.Little<uint16_t>();
  header.Skip(kReservedSize);
  const bool currentFits = uint64_t{header.Little<uint32_t>()} + kHeaderSize == room;
  if (version == kVersion && currentFits) return tag.start + kHeaderSize;
  if (olderFits) return tag.start + kOlderHeaderSize;
  return std::nullopt;
}

}  // namespace

std::optional<FileTag> TagChain::Find(const TagId& id) {
  std::optional<FileTag> tag = Newest();
  while (tag && tag->id != id) tag = Before(*tag);
  return tag && tag->payloadStart ? tag : std::nullopt;
}

std::optional<Bytes> TagChain::ReadPayload(const FileTag& tag, uint64_t limit) {
  if (!tag.payloadStart) return std::nullopt;
  const uint64_t count = std::min(tag.TrailerStart() - *tag.payloadStart, limit);
  if (count > kBlockSize) return ReadBlock(*tag.payloadStart, count);

  const ByteSpan payload = Peek(*tag.payloadStart, static_cast<size_t>(count));
  if (payload.size() != count) return std::nullopt;
  return Bytes(payload.begin(), payload.end());
}

std::optional<Bytes> TagChain::ReadPayload(const TagId& id, uint64_t limit) {
  const std::optional<FileTag> tag = Find(id);
  return tag ? ReadPayload(*tag, limit) : std::nullopt;
}

std::optional<FileTag> TagChain::TagEndingAt(uint64_t end) {
  constexpr uint64_t kSmallestTag = kOlderHeaderSize + kTrailerSize;
  if (end < kSmallestTag) return std::nullopt;

  ByteReader trailer(Peek(end - kTrailerSize, kTrailerSize));
  FileTag tag{.start = trailer.Little<uint32_t>(), .end = end};
  // Every step leads backwards, so no chain can loop.
  if (ReadId(trailer) != kMarker || tag.start > end - kSmallestTag) return std::nullopt;

  ByteReader header(Peek(tag.start, kHeaderSize));
  tag.id = ReadId(header);
  if (!header.Ok()) return std::nullopt;
  tag.payloadStart = FindPayloadStart(tag, header);
  return tag;
}

ByteSpan TagChain::Peek(uint64_t offset, size_t count) {
  const uint64_t end = offset + count;
  if (offset < m_blockStart || end > m_blockStart + m_block.size()) {
    // The walk goes on towards the start of the file, so the block ends with the wanted bytes.
    m_blockStart = end - std::min(end, kBlockSize);
    m_block = ReadBlock(m_blockStart, end - m_blockStart).value_or(Bytes());
  }
  ByteReader block(m_block);
  block.Seek(offset - m_blockStart);
  return block.Take(count);
}

std::optional<Bytes> TagChain::ReadBlock(uint64_t offset, uint64_t count) {
  std::optional<Bytes> block = m_source.ReadBlock(offset, count);
  m_readFailed |= !block;
  return block;
}
