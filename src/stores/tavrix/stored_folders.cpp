/*
 * Stores a connection's folders as a 32-bit count followed by each folder's path and query, and
 * reads them back through the same TransferFolder, so the two directions keep one field order.
 */
#include "stores/tavrix/stored_folders.h"

#include "framework/text.h"

namespace {

void TransferFolder(CArchive& archive, StoredFolder& folder) {
  archive.Transfer(folder.path);
  folder.query.Serialize(archive);
}

}  // namespace

std::vector<std::string> StoredFolder::Names(std::string_view connection) const {
  // A connection's name may hold a backslash itself.
  const size_t searchFrom = StartsWithNoCase(path, connection) ? connection.size() : 0;
  // With connection "a\b" and path "a\b\c\d" the search starts at 3, finds the backslash there and
  // leaves "c\d", which splits into two names.
  const size_t separator = path.find('\\', searchFrom);
  return Split(separator == std::string::npos ? path : path.substr(separator + 1), '\\');
}

Bytes EncodeStoredFolders(std::vector<StoredFolder> folders) {
  CArchive archive;
  archive.Write<int32_t>(static_cast<int32_t>(folders.size()));
  for (StoredFolder& folder : folders) TransferFolder(archive, folder);
  return {archive.Stored().begin(), archive.Stored().end()};
}

std::vector<StoredFolder> DecodeStoredFolders(ByteSpan bytes) {
  std::vector<StoredFolder> folders;
  try {
    CArchive archive(bytes);
    // A count of zero or below gives no folders.
    for (int32_t left = archive.Read<int32_t>(); left > 0; --left) {
      StoredFolder folder;
      TransferFolder(archive, folder);
      folders.push_back(std::move(folder));
    }
  } catch (const CArchiveException&) {
    // What has been read is kept.
  }
  return folders;
}
