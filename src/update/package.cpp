/*
 * Splits a package into entries that point into its bytes, then unpacks them one at a time. Stated
 * sizes are checked against the bytes at hand before memory is set aside for them.
 */
#include "update/package.h"

#include <zlib.h>

#include "framework/path.h"

namespace {

constexpr size_t kNameFieldSize = 80;
constexpr size_t kEntryHeaderSize = kNameFieldSize + 2 * sizeof(uint32_t);
constexpr uint64_t kBestDeflateRatio = 1032;

std::optional<std::string> ReadName(ByteSpan field) {
  ByteReader reader(field);
  const std::string_view name = reader.ZeroTerminated();
  if (!reader.Ok() || !IsPlainFileName(name)) return std::nullopt;
  return std::string(name);
}

PackageEntry ReadEntry(ByteReader& reader) {
  PackageEntry entry{ReadName(reader.Take(kNameFieldSize))};
  const auto packedSize = reader.Little<uint32_t>();
  entry.size = reader.Little<uint32_t>();
  entry.packed = reader.Take(packedSize);
  return entry;
}

}  // namespace

std::optional<std::vector<PackageEntry>> ReadPackageEntries(ByteSpan package) {
  ByteReader reader(package);
  const auto count = reader.Little<uint32_t>();
  // An entry takes at least 88 bytes, so 180 remaining bytes allow a count of 2, and 3 is refused
  // before the vector is made.
  if (count > reader.Remaining() / kEntryHeaderSize) return std::nullopt;
  std::vector<PackageEntry> entries(count);
  for (PackageEntry& entry : entries) entry = ReadEntry(reader);
  if (!reader.Ok()) return std::nullopt;
  return entries;
}

std::optional<Bytes> UnpackEntry(const PackageEntry& entry) {
  // Ten packed bytes can give at most 10320. The 64-bit ratio keeps the product from overflowing
  // where size_t has 32 bits.
  if (!entry.name || entry.size > kLargestUpdateFile || entry.size > entry.packed.size() * kBestDeflateRatio)
    return std::nullopt;
  // Given no room at all, zlib would let a stream of one byte pass for an empty one.
  Bytes file(entry.size + 1);
  uLongf size = entry.size + 1;
  const int status = uncompress(file.data(), &size, entry.packed.data(), static_cast<uLong>(entry.packed.size()));
  if (status != Z_OK || size != entry.size) return std::nullopt;
  file.resize(size);
  return file;
}
