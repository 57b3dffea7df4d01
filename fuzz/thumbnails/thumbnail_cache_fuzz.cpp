#include <algorithm>
#include <cstdlib>

#include "tests/browser/thumbnails/sample_cache.h"

namespace {

constexpr size_t kHeadersSize = 86, kLongestInput = 4096;

void Check(ByteSpan file) {
  const std::optional<std::vector<CacheEntry>> entries = ReadWholeCache(file);
  if (!entries) return;
  size_t held = 0;
  for (const CacheEntry& entry : *entries) held += entry.thumbnail->pictures.size() * kPictureBytes;
  if (held > file.size()) abort();
}

}  // namespace

// An input is a cache without its pixels, on which mutations would be wasted. Two strips of them are put in.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kLongestInput) return -1;
  const size_t cut = std::min(size, kHeadersSize);
  Check({data, size});
  static Bytes file(8 * kPictureBytes + kLongestInput);
  std::copy_n(data, cut, file.begin());
  std::copy(data + cut, data + size, file.begin() + cut + 8 * kPictureBytes);
  Check(ByteSpan(file).first(size + 8 * kPictureBytes));
  return 0;
}
