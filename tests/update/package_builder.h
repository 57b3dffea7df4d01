// Packages that the packing tool would refuse to make.
#pragma once

#include <zlib.h>

#include <string>

#include "framework/bytes.h"

// One file to pack. A stated size takes the place of the true one, so that an entry can lie about
// its length.
struct TestEntry {
  std::string name;
  std::string contents;
  std::optional<uint32_t> statedSize;
};

// Writes the count, then for each entry its name in 80 bytes, both sizes and its zlib stream.
// Names may have 80 characters at most.
inline Bytes BuildPackage(const std::vector<TestEntry>& entries) {
  ByteWriter package;
  package.Little<uint32_t>(static_cast<uint32_t>(entries.size()));
  for (const TestEntry& entry : entries) {
    const auto size = static_cast<uint32_t>(entry.contents.size());
    uLongf packedSize = compressBound(size);
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, AsBytes(entry.contents).data(), size);
    package.Append(AsBytes(entry.name)).Zeros(80 - entry.name.size());
    package.Little<uint32_t>(static_cast<uint32_t>(packedSize)).Little<uint32_t>(entry.statedSize.value_or(size));
    package.Append({packed.data(), packedSize});
  }
  return package.Take();
}
