// The stored form of the folders under one still-server connection; see docs/still-server.md.
#pragma once

#include "stores/tavrix/query.h"

struct StoredFolder {
  // The connection's name and every folder's from the top down to this one, joined by backslashes.
  std::string path;
  CTavrixQuery query;

  // The folders' names, without the connection's.
  std::vector<std::string> Names(std::string_view connection) const;
  bool operator==(const StoredFolder&) const = default;
};

// A folder comes before its subfolders.
Bytes EncodeStoredFolders(std::vector<StoredFolder> folders);
// Damaged bytes give the folders that precede the damage.
std::vector<StoredFolder> DecodeStoredFolders(ByteSpan bytes);
