#include "browser/document/file_list_item.h"

#include "framework/file.h"
#include "framework/path.h"
#include "framework/text.h"
#include "media/imaging/orrelan_files.h"
#include "media/tags/file_tags.h"
#include "media/util/file_names.h"
#include "media/util/shell.h"
#include "media/util/shell_icons.h"

namespace {

FileKind KindByExtension(const std::string& path) {
  switch (GetFileKindByExtension(path)) {
    case ExtensionKind::kMessage: return FileKind::kMessage;
    case ExtensionKind::kImage: return FileKind::kImage;
    default: return HasExtension(path, ".avi") ? FileKind::kClip : FileKind::kOther;
  }
}

bool IsDotAndDigits(std::string_view name) { return name.size() > 1 && name[0] == '.' && IsAllDigits(name.substr(1)); }

void ReadMachineHeader(FileListItem& item) {
  const std::optional<OrrelanHeader> header = ReadOrrelanHeader(item.path);
  if (!header || !header->description || !header->keyWords) return;
  if (header->type != kOrrelanMessageType && header->type != kOrrelanThumbnailType) return;
  item.kind = header->type == kOrrelanMessageType ? FileKind::kMessage : FileKind::kGreyThumbnail;
  item.description = *header->description;
  item.keyWords = *header->keyWords;
}

void Classify(FileListItem& item) {
  item.kind = KindByExtension(item.path);
  if (IsDotAndDigits(GetFileNameExt(item.path))) ReadMachineHeader(item);
}

void ReadTags(FileListItem& item) {
  MessageSummary summary = ReadMessageSummary(item.path);
  item.contentFlags = summary.contentFlags;
  item.description = std::move(summary.info.description);
  item.keyWords = std::move(summary.info.keyWords);
}

}  // namespace

FileKind GetFileKind(const std::string& path) {
  FileListItem item{path};
  Classify(item);
  return item.kind;
}

FileListItem DescribeFile(const std::string& path, bool isFolder, bool readTags) {
  const ShellFileInfo shell = GetLocalFileIcon(path, isFolder);
  FileListItem item{path, isFolder, shell.icon};
  const std::optional<FileStatus> status = GetFileStatus(path);
  if (!status) return item;

  item.hasStatus = true;
  item.modifiedTime = ToUnixTime(status->modified);
  item.typeText = isFolder ? "File Folder" : shell.typeName;
  if (isFolder) return item;

  item.size = status->size;
  Classify(item);
  if (readTags && IsTamsoMessageFile(path)) ReadTags(item);
  return item;
}

std::vector<FileListItem> DescribeFolder(const ComPtr<IShellFolder>& folder, bool readTags) {
  std::vector<FileListItem> items;
  EnumShellFolder(folder, kAnyShellItem, [&](const ShellItem& entry) {
    items.push_back(DescribeFile(entry.ParsingName(), entry.IsFolder(), readTags));
    return true;
  });
  return items;
}

std::string FormatModifiedTime(int64_t time) { return FormatLocalTime(time, "%m/%d/%Y %I:%M %p"); }
