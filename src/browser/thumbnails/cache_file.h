// The file that keeps a folder's thumbnails; docs/thumbnails.md has the layout.
#pragma once

#include <string>

#include "browser/thumbnails/image_list_stream.h"

struct CacheEntry {
  std::string name;
  int32_t modificationTime = 0;
  SharedThumbnail thumbnail;  // null for a file that is still on a placeholder
};

// Is asked with an entry's name and time, before its pictures are read.
using CacheFilter = std::function<bool(const CacheEntry&)>;

// The wanted entries that have pictures. Nothing for a file that is damaged anywhere, or of another version.
std::optional<std::vector<CacheEntry>> ReadThumbnailCache(ByteSource& file, const CacheFilter& wanted);

// The entries hold at most kMostFolderPictures between them.
bool WriteThumbnailCache(std::span<const CacheEntry> entries, const Placeholders& placeholders, const ByteSink& write);
