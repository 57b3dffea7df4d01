#pragma once

#include <unordered_map>

#include "browser/document/views.h"
#include "browser/thumbnails/cache_file.h"
#include "browser/thumbnails/worker.h"

struct ThumbnailEntry {
  PictureArea HotSpot() const;

  FileKind kind = FileKind::kOther;
  std::string label;
  std::string path;  // empty for a still
  int64_t modificationTime = 0;
  int listIndex = 0;

  SharedThumbnail thumbnail;  // null while a placeholder shows
  size_t shownPicture = 0;
  bool offersMake = false;
  uint64_t awaitedTicket = 0;  // while it is not 0, the thumbnail may be out of date
  bool removed = false;
};

// What the pane shows. A change to one file takes constant time and moves no row: new rows wait at the end and removed
// ones in their places, until Arrange deals with them all at once.
class ThumbnailItems {
 public:
  static constexpr int kGone = -1;

  int RowCount() const { return static_cast<int>(m_rows.size()); }
  ThumbnailEntry& Row(int row) const { return *m_rows.at(row); }
  // Whether there is no item at all, or the first one lies beside the path.
  bool BelongsHere(const std::string& path) const;

  // Adds the file if it is new, and asks for its thumbnail. Answers to earlier requests no longer count.
  void Request(FileKind kind, const std::string& path, int64_t modificationTime);
  void Remove(const std::string& path);
  // False when there is no such item.
  bool Rename(const std::string& oldPath, const std::string& newPath);
  void AddStill(const std::string& name) { Append({.kind = FileKind::kStill, .label = name}); }

  // Brings the rows into the list's order, if there is a list, and gives each former row's new place, or kGone.
  std::vector<int> Arrange(const IMessageList* list);

  std::vector<ThumbnailJob> TakeJobs();
  // The entry that was waiting for the result, or null.
  ThumbnailEntry* Accept(const ThumbnailResult& result);
  void SetThumbnail(ThumbnailEntry& entry, SharedThumbnail thumbnail);

  // Whether the cache file no longer agrees with the items.
  bool IsCacheDirty() const { return m_cacheDirty; }
  void MarkCacheDirty() { m_cacheDirty = true; }
  std::vector<CacheEntry> CacheEntries(const std::string& folder) const;

 private:
  ThumbnailEntry& Append(ThumbnailEntry entry);
  ThumbnailEntry* Find(const std::string& path) const;
  ThumbnailEntry* Awaiting(const ThumbnailJob& job) const;
  void SortBy(const IMessageList& list);

  std::vector<std::unique_ptr<ThumbnailEntry>> m_rows;
  std::unordered_map<std::string, ThumbnailEntry*> m_filesByName;
  std::vector<ThumbnailJob> m_jobs;
  uint64_t m_lastTicket = 0;
  size_t m_pictureCount = 0;
  bool m_cacheDirty = false;
};

// Whether the path names something directly inside the folder.
bool LiesInFolder(const std::string& path, const std::string& folder);
