// Reads an update package. The format is in docs/updates.md.
#pragma once

#include <string>

#include "framework/bytes.h"

// Bounds a package and each file in it. Both are held whole in the host's address space.
inline constexpr uint32_t kLargestUpdateFile = 64 << 20;

struct PackageEntry {
  std::optional<std::string> name;  // only a plain file name counts as one
  uint32_t size = 0;                // as stated
  ByteSpan packed;                  // lies in the package
};

// Nothing when the count or a packed size runs past the end.
std::optional<std::vector<PackageEntry>> ReadPackageEntries(ByteSpan package);

// Nothing for a damaged entry: one whose name is not plain, or whose data does not unpack to exactly its stated size.
std::optional<Bytes> UnpackEntry(const PackageEntry& entry);
