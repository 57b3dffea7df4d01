// The blocks in which files travel over the clipboard and in drags. Any program may have written them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/bytes.h"
#include "options/connection_record.h"

// The dropped-file list, CF_HDROP. Ours is ANSI.
Bytes BuildDropFiles(std::span<const std::string> paths);
// Wide paths pass through the given function, which is ToAnsi in the product. Nothing when the block is cut short.
std::optional<std::vector<std::string>> ParseDropFiles(ByteSpan block, std::string (*narrow)(std::wstring_view));

struct RemoteItem {
  std::string path;  // that of a folder ends in "/"
  uint64_t size = 0;

  bool IsFolder() const { return path.ends_with('/'); }
  bool operator==(const RemoteItem&) const = default;
};

// What was copied on a graphics machine or an FTP server: clipboard_format::kOrrelan. The password never travels.
struct RemoteSelection {
  std::string host;
  std::string user;
  std::vector<RemoteItem> items;

  // That of the first connection with this address and user; empty when there is none.
  std::string FindPassword(std::span<const FtpConnectionRecord> connections) const;
  bool operator==(const RemoteSelection&) const = default;
};

Bytes BuildRemoteSelection(const RemoteSelection& selection);
// Nothing when the block is cut short, a file has no size or a text holds a control character.
std::optional<RemoteSelection> ParseRemoteSelection(ByteSpan block);
