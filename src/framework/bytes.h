// Every byte that comes from outside the module is read through ByteReader, which cannot leave its block.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

inline ByteSpan AsBytes(std::string_view text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }
inline std::string_view AsText(ByteSpan bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// A read past the end gives zeros or nothing and fails the reader for good, so a parser may read a whole header
// and ask Ok() once.
class ByteReader {
 public:
  explicit ByteReader(ByteSpan bytes) : m_bytes(bytes) {}

  bool Ok() const { return m_ok; }
  size_t Position() const { return m_position; }
  size_t Remaining() const { return m_bytes.size() - m_position; }

  ByteSpan Take(uint64_t count) {
    if (!m_ok || count > Remaining()) return Fail();
    const ByteSpan taken = m_bytes.subspan(m_position, static_cast<size_t>(count));
    m_position += taken.size();
    return taken;
  }
  void Skip(uint64_t count) { Take(count); }
  void Seek(uint64_t position) {
    m_position = 0;
    Skip(position);
  }

  template <std::integral T>
  T Little() {
    uint64_t value = 0;
    const ByteSpan bytes = Take(sizeof(T));
    for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
    return static_cast<T>(value);
  }
  template <std::integral T>
  T Big() {
    uint64_t value = 0;
    for (const uint8_t byte : Take(sizeof(T))) value = value << 8 | byte;
    return static_cast<T>(value);
  }
  uint8_t Byte() { return Big<uint8_t>(); }

  // The text up to the next zero byte, which is passed over. Without one it is all the rest, and the reader fails.
  std::string_view ZeroTerminated() {
    const std::string_view rest = AsText(m_bytes.subspan(m_position));
    const std::string_view text = rest.substr(0, rest.find('\0'));
    Skip(text.size() + 1);
    return text;
  }

 private:
  ByteSpan Fail() {
    m_ok = false;
    m_position = m_bytes.size();
    return {};
  }

  ByteSpan m_bytes;
  size_t m_position = 0;
  bool m_ok = true;
};

class ByteWriter {
 public:
  template <std::integral T>
  ByteWriter& Little(std::type_identity_t<T> value) {
    for (size_t i = 0; i < sizeof(T); ++i) Byte(static_cast<uint8_t>(static_cast<uint64_t>(value) >> 8 * i));
    return *this;
  }
  template <std::integral T>
  ByteWriter& Big(std::type_identity_t<T> value) {
    for (size_t i = sizeof(T); i-- > 0;) Byte(static_cast<uint8_t>(static_cast<uint64_t>(value) >> 8 * i));
    return *this;
  }
  ByteWriter& Byte(uint8_t value) {
    m_bytes.push_back(value);
    return *this;
  }
  ByteWriter& Append(ByteSpan bytes);
  ByteWriter& Zeros(size_t count);
  ByteWriter& ZeroTerminated(std::string_view text) { return Append(AsBytes(text)).Byte(0); }

  size_t Size() const { return m_bytes.size(); }
  ByteSpan View() const { return m_bytes; }
  Bytes Take() { return std::move(m_bytes); }

 private:
  Bytes m_bytes;
};

// Bytes that may be too many to hold at once. CFile is the source in the product; MemorySource serves the sanitizers.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  virtual uint64_t Size() const = 0;
  // Fills the whole buffer or fails.
  virtual bool ReadAt(uint64_t offset, std::span<uint8_t> buffer) = 0;

  // Allocates only when the source really holds that many bytes.
  std::optional<Bytes> ReadBlock(uint64_t offset, uint64_t count);
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(ByteSpan bytes) : m_bytes(bytes) {}

  uint64_t Size() const override { return m_bytes.size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> buffer) override;

 private:
  ByteSpan m_bytes;
};
