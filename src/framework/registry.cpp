#include "framework/registry.h"

#include <shlwapi.h>

namespace {

std::optional<Bytes> ReadValue(HKEY root, const std::string& key, const std::string& name, DWORD types) {
  DWORD size = 0;
  if (RegGetValue(root, key.c_str(), name.c_str(), types, nullptr, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  Bytes value(size);
  if (RegGetValue(root, key.c_str(), name.c_str(), types, nullptr, value.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  value.resize(size);
  return value;
}

bool WriteValue(HKEY root, const std::string& key, const std::string& name, DWORD type, ByteSpan value) {
  return SHSetValue(root, key.c_str(), name.c_str(), type, value.data(), static_cast<DWORD>(value.size())) ==
         ERROR_SUCCESS;
}

}  // namespace

std::optional<std::string> ReadRegistryText(HKEY root, const std::string& key, const std::string& name) {
  const std::optional<Bytes> value = ReadValue(root, key, name, RRF_RT_REG_SZ);
  if (!value) return std::nullopt;
  return std::string(ByteReader(*value).ZeroTerminated());
}

std::optional<Bytes> ReadRegistryBytes(HKEY root, const std::string& key, const std::string& name) {
  return ReadValue(root, key, name, RRF_RT_REG_BINARY);
}

bool WriteRegistryText(HKEY root, const std::string& key, const std::string& name, const std::string& text) {
  return WriteValue(root, key, name, REG_SZ, AsBytes({text.c_str(), text.size() + 1}));
}

bool WriteRegistryBytes(HKEY root, const std::string& key, const std::string& name, ByteSpan bytes) {
  return WriteValue(root, key, name, REG_BINARY, bytes);
}

bool DeleteRegistryTree(HKEY root, const std::string& key) {
  const LSTATUS status = SHDeleteKey(root, key.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}
