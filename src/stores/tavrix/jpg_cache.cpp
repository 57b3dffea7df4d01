#include "stores/tavrix/jpg_cache.h"

#include "framework/error.h"
#include "framework/file.h"
#include "framework/path.h"
#include "imagekit/jpeg.h"
#include "media/imaging/thumbnail_bitmap.h"
#include "media/util/folders.h"

namespace {

constexpr int kQuality = 50;
constexpr uint64_t kLargestFile = 1 << 20;

std::optional<Bytes> ReadIfCreatedAt(const std::string& path, int64_t time) {
  std::optional<CFile> file = CFile::Open(path);
  FILETIME created{};
  if (!file || !GetFileTime(file->Handle(), &created, nullptr, nullptr) || ToUnixTime(created) != time)
    return std::nullopt;
  const uint64_t size = file->Size();
  return size <= kLargestFile ? file->ReadBlock(0, size) : std::nullopt;
}

}  // namespace

void CJPGCache::SetFolder(const std::string& folder) {
  m_folder = folder.empty() ? folder : JoinPath(folder, "");
  CreatePathFolders(m_folder);
}

void CJPGCache::Store(const imagekit::Image& picture, int64_t time, const std::string& name) const {
  const std::optional<std::string> path = PathOf(name);
  const FILETIME stamp = ToFileTime(time);
  GuardQuietly([&] {
    // Some file systems give the time of the last write when asked for that of the creation.
    if (path && ReplaceFileWith(*path, imagekit::WriteJPEG(picture, {.quality = kQuality}), Durability::kCached))
      SetFileTimes(*path, {.created = stamp, .accessed = stamp, .modified = stamp});
  });
}

UniqueBitmap CJPGCache::Load(int64_t time, const std::string& name) const {
  const std::optional<std::string> path = PathOf(name);
  const std::optional<Bytes> jpeg = path ? ReadIfCreatedAt(*path, time) : std::nullopt;
  if (!jpeg) return {};
  imagekit::Image picture(kThumbnailSize, 24);
  const imagekit::PixelRows<uint8_t> rows{picture.Pixels().data(), static_cast<ptrdiff_t>(picture.Stride()),
                                          kThumbnailSize, imagekit::PixelOrder::kBgr};
  return imagekit::DecodeJPEGInto(*jpeg, rows) ? CreateThumbnailBitmap(picture.Pixels()) : nullptr;
}

std::optional<std::string> CJPGCache::PathOf(std::string name) const {
  std::erase(name, '.');
  if (m_folder.empty() || !IsPlainFileName(name)) return std::nullopt;
  return m_folder + name + ".jpg";
}
