/*
 * Finds the module's file through its COM registration, and gives access to the resources in its
 * image. The folder is cut from the registered path, so without a registration there is no folder
 * either.
 */
#include "media/util/module_files.h"

#include "framework/ansi.h"
#include "framework/com.h"
#include "media/util/folders.h"
#include "resources/names.h"

std::optional<std::string> GetModulePath() {
  CLSID plugin;
  if (FAILED(CLSIDFromProgID(ToWide(kPluginProgId).c_str(), &plugin))) return std::nullopt;

  const std::string key = R"(CLSID\)" + GuidToString(plugin) + R"(\InprocServer32)";
  char path[2 * MAX_PATH];
  DWORD size = sizeof path;
  // A value too long for the buffer makes the call fail, so a cut path is never returned.
  if (RegGetValue(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, path, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // If some component cannot be found on disk, the path is returned as it was registered.
  return LongPathFromShort(path).value_or(path);
}

std::optional<std::string> GetModuleFolder(bool withSeparator) {
  const std::string path = GetModulePath().value_or("");
  const size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos) return std::nullopt;
  return path.substr(0, withSeparator ? separator + 1 : separator);
}

ByteSpan LoadBinaryResource(const char* type, unsigned id) {
  const HINSTANCE module = ModuleInstance();
  const HRSRC resource = FindResource(module, MAKEINTRESOURCE(id), type);
  // A locked resource is part of the loaded module, so nothing has to be unlocked or freed.
  const void* const bytes = resource ? LockResource(LoadResource(module, resource)) : nullptr;
  if (!bytes) return {};
  return {static_cast<const uint8_t*>(bytes), SizeofResource(module, resource)};
}
