#include "browser/print/drag_data.h"

#include "resources/names.h"

namespace {

// Where the path lies within the dragged object.
constexpr uint64_t kPicturePathOffset = 40;
constexpr uint64_t kMessagePathOffset = 44;

// A text's reference count, length and capacity lie before its characters.
constexpr uint64_t kLengthDistance = 8;
constexpr uint32_t kLongestPath = 32767;

template <class T>
std::optional<T> ReadNumber(ByteSource& memory, uint64_t address) {
  uint8_t bytes[sizeof(T)];
  return memory.ReadAt(address, bytes) ? std::optional(ByteReader(bytes).Little<T>()) : std::nullopt;
}

std::optional<std::string> ReadHostText(ByteSource& memory, uint64_t address) {
  const uint64_t characters = ReadNumber<uintptr_t>(memory, address).value_or(0);
  if (characters < kLengthDistance) return std::nullopt;
  const uint32_t length = ReadNumber<uint32_t>(memory, characters - kLengthDistance).value_or(0);
  if (length == 0 || length > kLongestPath) return std::nullopt;

  const std::optional<Bytes> text = memory.ReadBlock(characters, length + 1);
  if (!text || AsText(*text).find('\0') != length) return std::nullopt;
  return std::string(AsText(*text).substr(0, length));
}

}  // namespace

const char* GetDropFormatName(DropKind kind) {
  switch (kind) {
    case DropKind::kBitmap: return clipboard_format::kHostBitmap;
    case DropKind::kMessage: return clipboard_format::kHostMessage;
    case DropKind::kFont: return clipboard_format::kHostFont;
    case DropKind::kStill: return clipboard_format::kHostStill;
    case DropKind::kMachineItem: return clipboard_format::kHostMachineItem;
    default: return clipboard_format::kHostUnknown;
  }
}

bool CarriesPath(DropKind kind) {
  return kind == DropKind::kBitmap || kind == DropKind::kMessage || kind == DropKind::kStill;
}

std::optional<std::string> ReadDraggedPath(DropKind kind, ByteSpan data, ByteSource& memory) {
  ByteReader reader(data);
  const uint32_t object = reader.Little<uint32_t>();
  if (!reader.Ok() || !CarriesPath(kind)) return std::nullopt;
  return ReadHostText(memory, object + (kind == DropKind::kMessage ? kMessagePathOffset : kPicturePathOffset));
}
