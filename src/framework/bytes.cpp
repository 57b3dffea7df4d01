#include "framework/bytes.h"

#include <algorithm>

ByteWriter& ByteWriter::Append(ByteSpan bytes) {
  m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
  return *this;
}

ByteWriter& ByteWriter::Zeros(size_t count) {
  m_bytes.resize(m_bytes.size() + count);
  return *this;
}

std::optional<Bytes> ByteSource::ReadBlock(uint64_t offset, uint64_t count) {
  const uint64_t size = Size();
  if (offset > size || count > size - offset || count > Bytes().max_size()) return std::nullopt;
  Bytes block(static_cast<size_t>(count));
  if (!ReadAt(offset, block)) return std::nullopt;
  return block;
}

bool MemorySource::ReadAt(uint64_t offset, std::span<uint8_t> buffer) {
  ByteReader reader(m_bytes);
  reader.Seek(offset);
  std::ranges::copy(reader.Take(buffer.size()), buffer.begin());
  return reader.Ok();
}
