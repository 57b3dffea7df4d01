#pragma once

#include <map>

#include "browser/thumbnails/cache_file.h"
#include "browser/thumbnails/worker.h"

// The threads that write the caches of the folders which a pane has left. A cache that cannot be written is lost.
class CacheWriters {
 public:
  void Start(const std::string& folder, std::vector<CacheEntry> entries, const Placeholders& placeholders);
  SharedThread WriterOf(const std::string& folder) const;
  // For all of them together. Those that take longer go on by themselves.
  void Wait(DWORD milliseconds) const;

 private:
  std::map<std::string, SharedThread> m_writers;
};
