/*
 * Parses the input as an update reply and then as a package, and aborts if an unpacked entry
 * differs from its declared size or its name could lead out of a folder.
 */
#include <cstdlib>

#include "update/package.h"
#include "update/reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ParseUpdateReply(AsText({data, size}));

  for (const PackageEntry& entry : ReadPackageEntries({data, size}).value_or(std::vector<PackageEntry>())) {
    const std::optional<Bytes> file = UnpackEntry(entry);
    if (!file) continue;
    if (file->size() != entry.size || entry.name->find_first_of("\\/:") != std::string::npos || entry.name == "..")
      abort();
  }
  return 0;
}
