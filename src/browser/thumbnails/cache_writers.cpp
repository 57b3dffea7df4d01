/*
 * Writes thumbnail caches on threads of their own, with at most one current writer noted per
 * folder, under its case-folded name. A new writer for a folder first waits for the former one, so
 * two never write the same file at once and the latest entries win. Callers can ask for a folder's
 * writer or wait for all of them.
 */
#include "browser/thumbnails/cache_writers.h"

#include "framework/ansi.h"
#include "framework/file.h"
#include "framework/path.h"
#include "resources/names.h"

namespace {

void WriteCacheFile(const std::string& folder, std::span<const CacheEntry> entries, const Placeholders& placeholders) {
  const auto write = [&](CFile& file) {
    return WriteThumbnailCache(entries, placeholders, [&file](ByteSpan bytes) { return file.Write(bytes); });
  };
  ReplaceFileWith(JoinPath(folder, fixed_path::kThumbnailCache), write, Durability::kCached);
}

}  // namespace

void CacheWriters::Start(const std::string& folder, std::vector<CacheEntry> entries, const Placeholders& placeholders) {
  std::erase_if(m_writers, [](auto& writer) { return WaitForSingleObject(writer.second.get(), 0) != WAIT_TIMEOUT; });
  SharedThread& writer = m_writers[FoldCase(folder)];
  // The thread owns copies of all it needs, and former is captured before the assignment replaces
  // it.
  writer = StartThread([folder, entries = std::move(entries), placeholders, former = writer] {
    if (former) WaitForSingleObject(former.get(), INFINITE);
    WriteCacheFile(folder, entries, placeholders);
  });
}

SharedThread CacheWriters::WriterOf(const std::string& folder) const {
  const auto found = m_writers.find(FoldCase(folder));
  return found == m_writers.end() ? nullptr : found->second;
}

void CacheWriters::Wait(DWORD milliseconds) const {
  const DWORD start = GetTickCount();
  // Each wait gets what is left: of 5000 ms, 3800 after 1200 have passed, and 0 once the time is
  // up.
  for (const auto& [folder, writer] : m_writers)
    WaitForSingleObject(writer.get(), milliseconds - std::min(GetTickCount() - start, milliseconds));
}
