/*
 * Keeps a folder's thumbnails in one file: a version number, an image list stream, and a table of
 * records that point into that list. Reading checks the version, opens the list and checks the
 * whole table before it reads a picture; the filter then picks the entries whose pictures are
 * loaded. A failure at one of these steps gives up the entire file. Writing gathers placeholders
 * and pictures into a single list while it builds the table, since the records hold positions in
 * that list.
 */
#include "browser/thumbnails/cache_file.h"

#include <algorithm>

#include "framework/archive.h"

namespace {

constexpr int32_t kVersion = 3;
// Room for 65,536 entries with the longest names.
constexpr uint64_t kLargestTable = 20 << 20;
constexpr int32_t kLargestCoordinate = 255;

struct Record {
  // Loading and storing both go through here, so the order of the fields is the layout of the
  // table.
  void Serialize(CArchive& archive) {
    archive.Transfer(name, firstImage, imageCount, modificationTime);
    for (PictureArea* const area : {&hotSpot, &videoRect})
      archive.Transfer(area->left, area->top, area->right, area->bottom);
  }

  std::string name;
  int32_t firstImage = kLoadingImage;
  int32_t imageCount = 1;
  int32_t modificationTime = 0;
  PictureArea hotSpot;
  PictureArea videoRect;
};

// Those on a placeholder are left out.
std::optional<std::vector<Record>> ParseRecords(ByteSpan table) try {
  CArchive archive(table);
  std::vector<Record> records;
  // The count only bounds the loop; nothing is reserved for it in advance.
  for (uint32_t left = archive.Read<uint32_t>(); left > 0; --left) {
    Record record;
    record.Serialize(archive);
    if (record.firstImage != kLoadingImage && record.firstImage != kNoThumbnailImage)
      records.push_back(std::move(record));
  }
  return records;
} catch (const CArchiveException&) {
  return std::nullopt;
}

bool IsSound(const PictureArea& area) {
  const auto [least, most] = std::minmax({area.left, area.top, area.right, area.bottom});
  return least >= 0 && most <= kLargestCoordinate;
}

// No two records may share a picture, so a file never makes us hold more than its own size.
bool AreSound(std::span<const Record> ascending, int pictureCount) {
  int next = kFirstOwnImage;
  for (const Record& record : ascending) {
    // firstImage is known to be at least next before it is subtracted, which keeps the arithmetic
    // in range. With 10 pictures, a record that starts at 8 may have 2 of them, and the following
    // one would have to start at 10 or later.
    if (record.firstImage < next || record.imageCount < 1 || record.imageCount > pictureCount - record.firstImage ||
        !IsSound(record.hotSpot) || !IsSound(record.videoRect))
      return false;
    next = record.firstImage + record.imageCount;
  }
  return true;
}

std::optional<std::vector<Record>> ReadRecords(ByteSource& file, const ImageListStream& list) {
  // ImageListStream::Open has refused a list that ends behind the file, so the subtraction cannot
  // wrap.
  const std::optional<Bytes> table = file.ReadBlock(list.End(), std::min(file.Size() - list.End(), kLargestTable));
  std::optional<std::vector<Record>> records = table ? ParseRecords(*table) : std::nullopt;
  if (!records) return std::nullopt;
  // AreSound needs this order, and ReadPicture profits from it, as neighbours share a loaded
  // strip.
  std::sort(records->begin(), records->end(), [](auto& a, auto& b) { return a.firstImage < b.firstImage; });
  if (!AreSound(*records, list.Count())) records.reset();
  return records;
}

std::optional<ImageListStream> OpenImageList(ByteSource& file) {
  const std::optional<Bytes> version = file.ReadBlock(0, sizeof kVersion);
  if (!version || ByteReader(*version).Little<int32_t>() != kVersion) return std::nullopt;
  return ImageListStream::Open(file, sizeof kVersion);
}

SharedThumbnail ReadThumbnail(ImageListStream& list, const Record& record) {
  Thumbnail thumbnail{{}, record.hotSpot, record.videoRect};
  for (int i = 0; i < record.imageCount; ++i) {
    std::optional<Bytes> picture = list.ReadPicture(record.firstImage + i);
    if (!picture) return nullptr;
    thumbnail.pictures.push_back(std::move(*picture));
  }
  return std::make_shared<Thumbnail>(std::move(thumbnail));
}

Record AppendPictures(const CacheEntry& entry, std::vector<ByteSpan>& list) {
  // The record keeps the default kLoadingImage, by which ParseRecords knows to drop it.
  if (!entry.thumbnail) return {.name = entry.name, .modificationTime = entry.modificationTime};
  const auto& [pictures, hotSpot, videoRect] = *entry.thumbnail;
  // Taken before the insertion: with 5 pictures in the list and 3 in the entry, the record gets 5
  // and 3, and the next entry starts at 8. The list holds only views, so the entries must outlive
  // it.
  const auto first = static_cast<int32_t>(list.size());
  list.insert(list.end(), pictures.begin(), pictures.end());
  return {entry.name, first, static_cast<int32_t>(pictures.size()), entry.modificationTime, hotSpot, videoRect};
}

}  // namespace

std::optional<std::vector<CacheEntry>> ReadThumbnailCache(ByteSource& file, const CacheFilter& wanted) {
  std::optional<ImageListStream> list = OpenImageList(file);
  const std::optional<std::vector<Record>> records = list ? ReadRecords(file, *list) : std::nullopt;
  if (!records) return std::nullopt;

  std::vector<CacheEntry> entries;
  for (const Record& record : *records) {
    CacheEntry entry{record.name, record.modificationTime};
    if (!wanted(entry)) continue;
    entry.thumbnail = ReadThumbnail(*list, record);
    if (!entry.thumbnail) return std::nullopt;
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool WriteThumbnailCache(std::span<const CacheEntry> entries, const Placeholders& placeholders, const ByteSink& write) {
  std::vector<ByteSpan> list(placeholders.begin(), placeholders.end());
  CArchive table;
  table.Write<uint32_t>(entries.size());
  for (const CacheEntry& entry : entries) AppendPictures(entry, list).Serialize(table);
  return write(ByteWriter().Little<int32_t>(kVersion).View()) && WriteImageListStream(list, write) &&
         write(table.Stored());
}
