// What the kit's readers and writers share. Not for use outside the kit.
#pragma once

#include <algorithm>
#include <csetjmp>

#include "imagekit/color.h"

namespace imagekit {

// At most that many bytes from the start.
inline Bytes ReadStart(ByteSource& source, uint64_t count) {
  std::optional<Bytes> start = source.ReadBlock(0, std::min(count, source.Size()));
  Require(start.has_value());
  return std::move(*start);
}

// Charged before it is read.
inline HeldBytes ReadAll(ByteSource& source) {
  Require(source.Size() <= LargestBlock(), kNoMemory);
  HeldBytes all(static_cast<size_t>(source.Size()));
  Require(source.ReadAt(0, all.Span()));
  return all;
}

// Fails before a picture is allocated that `available` bytes of the file could not fill even at the coding's best,
// which makes `out` bytes of every `in`.
inline void RequireBacking(uint64_t available, uint64_t decodedBytes, uint64_t out = 1, uint64_t in = 1) {
  Require(decodedBytes * in <= available * out);
}
inline void RequireBacking(const ByteReader& reader, uint64_t decodedBytes, uint64_t bestRatio = 1) {
  Require(reader.Ok());
  RequireBacking(reader.Remaining(), decodedBytes, bestRatio);
}

// A source read onwards from an offset a block at a time, so that a file is never held whole; the block is charged to
// the load. As with ByteReader, a read past the end gives nothing and fails the stream for good.
class SourceStream {
 public:
  static constexpr size_t kBlock = 256 << 10;

  SourceStream(ByteSource& source, uint64_t offset) : m_source(source), m_next(offset) {
    Require(offset <= source.Size());
  }

  bool Ok() const { return m_ok; }

  // Valid until the next call.
  ByteSpan Take(size_t count) {
    if (m_ok && m_block.size() - m_at < count) Refill(count);
    if (!m_ok) return {};
    const ByteSpan taken = ByteSpan(m_block).subspan(m_at, count);
    m_at += count;
    return taken;
  }
  uint8_t Byte() {
    const ByteSpan taken = Take(1);
    return taken.empty() ? 0 : taken[0];
  }

 private:
  void Refill(size_t count) {
    m_block.erase(m_block.begin(), m_block.begin() + static_cast<ptrdiff_t>(m_at));
    m_at = 0;
    const uint64_t wanted = std::max(count, kBlock) - m_block.size();
    const size_t more = static_cast<size_t>(std::min<uint64_t>(wanted, m_source.Size() - m_next));
    const size_t kept = m_block.size();
    m_charge.Resize(kept + more);
    m_block.resize(kept + more);
    m_ok = m_source.ReadAt(m_next, std::span(m_block).subspan(kept)) && m_block.size() >= count;
    m_next += more;
  }

  ByteSource& m_source;
  uint64_t m_next;
  Charge m_charge;
  Bytes m_block;
  size_t m_at = 0;
  bool m_ok = true;
};

// A channel of a few bits stretched to 8.
inline uint8_t ScaleToByte(uint32_t value, uint32_t largest) {
  return largest ? static_cast<uint8_t>((uint64_t{value} * 255 + largest / 2) / largest) : 0;
}

// Rows as BMP and Targa files hold them, each padded with zeros to the stride.
inline void WriteBlueFirstUpwards(ByteWriter& out, const Image& image, size_t stride) {
  Bytes row(stride);
  const std::span<uint8_t> pixels = std::span(row).first(image.Stride());
  for (int y = image.Height(); y-- > 0;) {
    std::ranges::copy(image.Row(y), row.begin());
    if (!image.IsIndexed()) (image.Depth() == 24 ? SwapRedBlue24 : SwapRedBlue32)(pixels);
    out.Append(row);
  }
}

// The C libraries leave through a callback that must not return, and an exception may not cross their frames. So the
// callback jumps back to Run, which raises from our side.
class ErrorTrap {
 public:
  explicit ErrorTrap(Status failure) : m_failure(failure) {}

  // The jump runs no destructors: `calls` may hold nothing that needs one while it is inside the library.
  template <class Calls>
  void Run(const Calls& calls) {
    if (setjmp(m_return)) throw Error(m_failure);
    calls();
  }
  [[noreturn]] void Spring() { std::longjmp(m_return, 1); }
  // What Run raises from now on, for a failure that the library reports only as its own.
  void FailWith(Status failure) noexcept { m_failure = failure; }

 private:
  std::jmp_buf m_return;
  Status m_failure;
};

// A file in memory that the C libraries' callbacks can write to.
class MemoryFile final : public ByteSource {
 public:
  uint64_t Size() const override { return m_bytes.size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> buffer) override {
    return MemorySource(m_bytes).ReadAt(offset, buffer);
  }

  // Its growth is charged before it is allocated.
  bool WriteAt(uint64_t offset, ByteSpan bytes) noexcept {
    const uint64_t end = std::max(Size(), offset + bytes.size());
    if (end > 2 * LargestBlock()) return false;
    if (end > m_bytes.capacity()) {
      const uint64_t capacity = std::max<uint64_t>(end, 2 * m_bytes.capacity());
      if (!m_charge.TryResize(capacity)) return false;
      if (Attempt([&] { m_bytes.reserve(static_cast<size_t>(capacity)); }) != kOk) return false;
    }
    m_bytes.resize(static_cast<size_t>(end));
    std::ranges::copy(bytes, m_bytes.data() + offset);
    return true;
  }
  bool Append(ByteSpan bytes) noexcept { return WriteAt(Size(), bytes); }
  Bytes Take() {
    m_charge.Reset();
    return std::move(m_bytes);
  }

 private:
  Charge m_charge;
  Bytes m_bytes;
};

}  // namespace imagekit
