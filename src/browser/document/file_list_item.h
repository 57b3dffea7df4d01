#pragma once

#include <shobjidl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/com.h"

// The values are stored nowhere but are bits, so that a set of kinds fits a number.
enum class FileKind {
  kOther = 0,
  kMessage = 1,  // the host's or a graphics machine's
  kImage = 2,
  kClip = 4,
  kGreyThumbnail = 8,
  kStill = 32,  // no file: an item of a still server
};

// By the extension; for a name that is a dot and digits, by the file's header.
FileKind GetFileKind(const std::string& path);

// The record behind a row of the message list.
struct FileListItem {
  std::string path;
  bool isFolder = false;
  int icon = 0;            // in the system image list
  bool hasStatus = false;  // without it the row shows the name only, and all that follows is empty

  FileKind kind = FileKind::kOther;
  uint64_t size = 0;
  int64_t modifiedTime = 0;
  std::string typeText;
  std::string description;
  std::string keyWords;
  uint32_t contentFlags = 0;

  bool operator==(const FileListItem&) const = default;
};

// Reads what the list shows of a file or a folder. A message's tags are read only when asked for.
FileListItem DescribeFile(const std::string& path, bool isFolder, bool readTags);
// The same for every entry of a folder. A null folder is empty.
std::vector<FileListItem> DescribeFolder(const ComPtr<IShellFolder>& folder, bool readTags);

// How the lists show a modification time.
std::string FormatModifiedTime(int64_t time);
