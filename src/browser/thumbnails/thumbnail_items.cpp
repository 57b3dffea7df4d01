/*
 * Holds the pane's rows, an index of them by file name, a queue of thumbnail jobs and a running
 * count of the pictures held. Request gives an entry a fresh ticket and queues a job; TakeJobs
 * hands the queue over, and Accept takes a result only while its ticket is still the awaited one.
 * Remove and Rename change the index at once but leave the rows in place, until Arrange drops the
 * removed ones and renumbers the rest. Stills have rows but are not in the index, so no look-up by
 * path finds them.
 */
#include "browser/thumbnails/thumbnail_items.h"

#include <algorithm>
#include <utility>

#include "framework/ansi.h"
#include "framework/path.h"
#include "media/util/file_names.h"

namespace {

// As it is drawn in the "No Thumbnail Available" picture.
constexpr PictureArea kMakeButton{2, 55, 39, 71};

std::string KeyOf(const std::string& path) { return FoldCase(GetFileNameExt(path)); }

size_t PictureCount(const SharedThumbnail& thumbnail) { return thumbnail ? thumbnail->pictures.size() : 0; }

SharedThumbnail FirstPictureOf(const Thumbnail& all) {
  return std::make_shared<Thumbnail>(Thumbnail{{all.pictures.front()}, all.hotSpot, all.videoRect});
}

}  // namespace

PictureArea ThumbnailEntry::HotSpot() const {
  if (thumbnail) return thumbnail->hotSpot;
  return offersMake ? kMakeButton : PictureArea{};
}

bool ThumbnailItems::BelongsHere(const std::string& path) const {
  const auto first = std::ranges::find_if(m_rows, [](const auto& entry) { return !entry->removed; });
  return first == m_rows.end() || IsSameFolder((*first)->path, path);
}

void ThumbnailItems::Request(FileKind kind, const std::string& path, int64_t modificationTime) {
  ThumbnailEntry* entry = Find(path);
  // The index holds plain pointers. They survive sorting and growth of the rows because each entry
  // has its own allocation.
  if (!entry) entry = m_filesByName[KeyOf(path)] = &Append({});
  entry->kind = kind;
  entry->label = GetFileNameExt(path);
  entry->path = path;
  entry->modificationTime = modificationTime;
  entry->awaitedTicket = ++m_lastTicket;
  m_jobs.push_back({kind, path, modificationTime, entry->awaitedTicket});
}

void ThumbnailItems::Remove(const std::string& path) {
  const auto file = m_filesByName.extract(KeyOf(path));
  if (!file) return;
  file.mapped()->removed = true;
  m_pictureCount -= PictureCount(file.mapped()->thumbnail);
  m_cacheDirty = true;
}

bool ThumbnailItems::Rename(const std::string& oldPath, const std::string& newPath) {
  const auto file = m_filesByName.extract(KeyOf(oldPath));
  if (!file) return false;
  // The entry is already out of the index here. A rename that changes only the case has the same
  // key, and would otherwise mark its own entry as removed.
  Remove(newPath);
  ThumbnailEntry& entry = *(m_filesByName[KeyOf(newPath)] = file.mapped());
  entry.label = GetFileNameExt(newPath);
  entry.path = newPath;
  // The worker has looked, or will look, for a name that is gone.
  if (entry.awaitedTicket || !entry.thumbnail) Request(entry.kind, newPath, entry.modificationTime);
  m_cacheDirty = true;
  return true;
}

std::vector<int> ThumbnailItems::Arrange(const IMessageList* list) {
  std::vector<int> places(m_rows.size(), kGone);
  std::erase_if(m_rows, [](const auto& entry) { return entry->removed; });
  if (list) SortBy(*list);
  // Former row numbers are read and replaced in one step. If row 1 of three is removed and the
  // other two change places, the result is {1, kGone, 0}.
  for (int row = 0; row < RowCount(); ++row) places[std::exchange(m_rows[row]->listIndex, row)] = row;
  return places;
}

// The order of CompareByListOrder, with one look-up for each file instead of two for each comparison.
void ThumbnailItems::SortBy(const IMessageList& list) {
  // This must run after the removed rows are erased and before renumbering: the former indices
  // still rise, so the last row has the largest.
  std::vector<int> ranks(m_rows.empty() ? 0 : m_rows.back()->listIndex + 1);
  for (const auto& entry : m_rows) ranks[entry->listIndex] = list.FindItemByName(entry->label);
  const auto rankOf = [&ranks](const auto& entry) { return ranks[entry->listIndex]; };
  // The sort is stable, so rows with equal ranks keep their order.
  if (!std::ranges::is_sorted(m_rows, {}, rankOf)) std::ranges::stable_sort(m_rows, {}, rankOf);
}

std::vector<ThumbnailJob> ThumbnailItems::TakeJobs() {
  std::erase_if(m_jobs, [this](const ThumbnailJob& job) { return !Awaiting(job); });
  return std::exchange(m_jobs, {});
}

ThumbnailEntry* ThumbnailItems::Accept(const ThumbnailResult& result) {
  // Tickets start at 1, so an entry that awaits nothing, with 0, matches no job.
  ThumbnailEntry* const entry = Awaiting(result.job);
  if (!entry) return nullptr;
  entry->awaitedTicket = 0;
  entry->modificationTime = result.job.modificationTime;
  entry->offersMake = result.made.status == MadeThumbnail::Status::kNoTag;
  if (result.made.thumbnail || entry->offersMake)
    SetThumbnail(*entry, result.made.thumbnail);
  else
    entry->modificationTime = 0;  // a former picture stays on show, but no visit will take it from the cache
  return entry;
}

void ThumbnailItems::SetThumbnail(ThumbnailEntry& entry, SharedThumbnail thumbnail) {
  m_pictureCount -= PictureCount(entry.thumbnail);
  // With 5,998 pictures held, a thumbnail of 4 would make 6,002, so only its first is kept. The
  // entry's former pictures were subtracted above and do not count twice.
  if (PictureCount(thumbnail) > 1 && m_pictureCount + PictureCount(thumbnail) > kMostCyclingPictures)
    thumbnail = FirstPictureOf(*thumbnail);
  entry.thumbnail = m_pictureCount + PictureCount(thumbnail) <= kMostFolderPictures ? std::move(thumbnail) : nullptr;
  entry.shownPicture = 0;
  m_pictureCount += PictureCount(entry.thumbnail);
}

std::vector<CacheEntry> ThumbnailItems::CacheEntries(const std::string& folder) const {
  std::vector<CacheEntry> entries;
  for (const auto& entry : m_rows) {
    if (entry->removed || !LiesInFolder(entry->path, folder)) continue;
    // An entry still waiting is written without its picture, which may be out of date.
    entries.push_back({entry->label, static_cast<int32_t>(entry->modificationTime),
                       entry->awaitedTicket ? nullptr : entry->thumbnail});
  }
  return entries;
}

ThumbnailEntry& ThumbnailItems::Append(ThumbnailEntry entry) {
  entry.listIndex = RowCount();
  return *m_rows.emplace_back(std::make_unique<ThumbnailEntry>(std::move(entry)));
}

ThumbnailEntry* ThumbnailItems::Find(const std::string& path) const {
  const auto found = m_filesByName.find(KeyOf(path));
  return found == m_filesByName.end() ? nullptr : found->second;
}

ThumbnailEntry* ThumbnailItems::Awaiting(const ThumbnailJob& job) const {
  ThumbnailEntry* const entry = Find(job.path);
  return entry && entry->awaitedTicket == job.ticket ? entry : nullptr;
}

bool LiesInFolder(const std::string& path, const std::string& folder) {
  return !folder.empty() && IsSameFolder(path, JoinPath(folder, "*"));
}
