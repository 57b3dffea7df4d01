/*
 * Reads the file version and the private build from the version resource of the module's own file.
 */
#include "update/version.h"

#include <windows.h>

#include "media/util/module_files.h"

namespace {

Bytes ReadVersionResource(const std::string& path) {
  // The size is 0 when the file has no version resource or cannot be read, which ends in an empty
  // result.
  Bytes resource(GetFileVersionInfoSize(path.c_str(), nullptr));
  if (resource.empty() || !GetFileVersionInfo(path.c_str(), 0, static_cast<DWORD>(resource.size()), resource.data()))
    return {};
  return resource;
}

// The system returns a pointer into `resource`, so the text is copied out before that buffer goes.
std::string QueryText(Bytes& resource, const std::string& name) {
  void* value = nullptr;
  UINT size = 0;
  if (!VerQueryValue(resource.data(), (R"(\StringFileInfo\040904b0\)" + name).c_str(), &value, &size)) return {};
  return std::string(ByteReader({static_cast<const uint8_t*>(value), size}).ZeroTerminated());
}

}  // namespace

VersionText GetOwnVersionText() {
  Bytes resource = ReadVersionResource(GetModulePath().value_or(""));
  if (resource.empty()) return {};
  return {QueryText(resource, "FileVersion"), QueryText(resource, "PrivateBuild")};
}
