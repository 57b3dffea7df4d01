#include "browser/document/clipboard_blocks.h"

#include <algorithm>

#include "framework/text.h"

namespace {

// DROPFILES: the offset of the list, the drop point, the non-client flag and the wide flag.
constexpr uint32_t kDropHeaderSize = 20;
constexpr uint32_t kWideFlagOffset = 16;

// An empty text would end the block.
constexpr char kNoText[] = "~~~~";

std::wstring ReadWideText(ByteReader& reader) {
  std::wstring text;
  while (const auto unit = reader.Little<uint16_t>()) text.push_back(unit);
  return text;
}

std::optional<RemoteItem> ReadItem(std::string_view path, ByteReader& reader) {
  RemoteItem item{std::string(path)};
  if (HasControlCharacter(path)) return std::nullopt;
  if (item.IsFolder()) return item;
  const std::optional<int64_t> size = ParseInteger(reader.ZeroTerminated());
  if (!size) return std::nullopt;
  // A writer that counts in 32 bits gives a large file a negative size.
  item.size = *size < 0 ? static_cast<uint32_t>(*size) : static_cast<uint64_t>(*size);
  return item;
}

}  // namespace

Bytes BuildDropFiles(std::span<const std::string> paths) {
  ByteWriter block;
  block.Little<uint32_t>(kDropHeaderSize).Zeros(kDropHeaderSize - sizeof(uint32_t));
  for (const std::string& path : paths) block.ZeroTerminated(path);
  return block.Byte(0).Take();
}

std::optional<std::vector<std::string>> ParseDropFiles(ByteSpan block, std::string (*narrow)(std::wstring_view)) {
  ByteReader reader(block);
  const auto listOffset = reader.Little<uint32_t>();
  reader.Seek(kWideFlagOffset);
  const bool isWide = reader.Little<uint32_t>() != 0;
  if (listOffset < kDropHeaderSize) return std::nullopt;
  reader.Seek(listOffset);

  const auto readPath = [&] { return isWide ? narrow(ReadWideText(reader)) : std::string(reader.ZeroTerminated()); };
  std::vector<std::string> paths;
  for (std::string path; !(path = readPath()).empty();) paths.push_back(path);
  return reader.Ok() ? std::optional(std::move(paths)) : std::nullopt;
}

std::string RemoteSelection::FindPassword(std::span<const FtpConnectionRecord> connections) const {
  const auto found = std::ranges::find_if(
      connections, [this](const FtpConnectionRecord& record) { return record.address == host && record.user == user; });
  return found == connections.end() ? std::string() : found->password;
}

Bytes BuildRemoteSelection(const RemoteSelection& selection) {
  ByteWriter block;
  block.ZeroTerminated(selection.host);
  block.ZeroTerminated(selection.user.empty() ? kNoText : selection.user);
  block.ZeroTerminated(kNoText);
  for (const RemoteItem& item : selection.items) {
    block.ZeroTerminated(item.path);
    if (!item.IsFolder()) block.ZeroTerminated(std::to_string(item.size));
  }
  return block.Byte(0).Take();
}

std::optional<RemoteSelection> ParseRemoteSelection(ByteSpan block) {
  ByteReader reader(block);
  const std::string host(reader.ZeroTerminated());
  const std::string user(reader.ZeroTerminated());
  if (user.empty() || reader.ZeroTerminated().empty() || HasControlCharacter(host + user)) return std::nullopt;

  RemoteSelection selection{host, user == kNoText ? "" : user, {}};
  for (std::string_view path; !(path = reader.ZeroTerminated()).empty();) {
    std::optional<RemoteItem> item = ReadItem(path, reader);
    if (!item) return std::nullopt;
    selection.items.push_back(std::move(*item));
  }
  return reader.Ok() ? std::optional(std::move(selection)) : std::nullopt;
}
