/*
 * Builds thumbnail caches in memory from pictures whose bytes follow from a number, so that a test
 * can tell which picture it got back.
 */
#pragma once

#include "browser/thumbnails/cache_file.h"

// No two pictures, rows or channels are alike.
inline Bytes NumberedPicture(int number) {
  Bytes picture(kPictureBytes);
  // Rows of 300 bytes start 49 steps apart, as 251 does not divide them; picture 1 starts at 7,
  // picture 0 at 0.
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i % 251 + number * 7);
  return picture;
}

inline Bytes BuildCache(std::span<const CacheEntry> entries) {
  ByteWriter file;
  WriteThumbnailCache(entries, {NumberedPicture(0), NumberedPicture(1)},
                      [&file](ByteSpan bytes) { return file.Append(bytes), true; });
  return file.Take();
}

inline std::optional<std::vector<CacheEntry>> ReadWholeCache(ByteSpan file) {
  MemorySource source(file);
  return ReadThumbnailCache(source, [](const CacheEntry&) { return true; });
}

// Its list holds the numbered pictures 0 to 4.
inline std::vector<CacheEntry> SampleEntries() {
  // BuildCache puts pictures 0 and 1 first; the null entry adds none.
  return {{"a.tms", 1000, std::make_shared<Thumbnail>(Thumbnail{{NumberedPicture(2), NumberedPicture(3)}})},
          {"b.jpg", 2000, nullptr},
          {"c.avi", 3000, std::make_shared<Thumbnail>(Thumbnail{{NumberedPicture(4)}, {1, 2, 3, 4}, {0, 9, 100, 65}})}};
}
