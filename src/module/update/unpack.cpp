#include "module/update/unpack.h"

#include "framework/error.h"
#include "framework/file.h"
#include "framework/path.h"
#include "module/update/package.h"

namespace {

void ReportDamage() { ShowMessage(nullptr, "Failure unpacking file"); }

UnpackResult WriteEntry(const PackageEntry& entry, const std::string& folder) {
  const std::optional<Bytes> file = UnpackEntry(entry);
  if (!file) {
    ReportDamage();
    return {};
  }
  if (!ReplaceFileWith(JoinPath(folder, *entry.name), *file)) {
    ShowMessage(nullptr, "Error writing " + *entry.name, MB_OK | MB_ICONEXCLAMATION);
    return {};
  }
  return {.wroteAny = true, .complete = file->size() == entry.size};
}

UnpackResult WriteEntries(const std::vector<PackageEntry>& entries, const std::string& folder) {
  UnpackResult all{.complete = !entries.empty()};
  for (const PackageEntry& entry : entries) {
    const UnpackResult one = WriteEntry(entry, folder);
    all.wroteAny |= one.wroteAny;
    all.complete &= one.complete;
  }
  return all;
}

}  // namespace

UnpackResult UnpackUpdatePackage(const std::string& path, const std::string& folder) {
  const std::optional<Bytes> package = ReadWholeFile(path, kLargestUpdateFile);
  if (!package) return {};
  if (const auto entries = ReadPackageEntries(*package)) return WriteEntries(*entries, folder);
  ReportDamage();
  return {};
}
