#include "standins/host/settings.h"

#include <windows.h>

#include "framework/error.h"
#include "framework/path.h"

namespace standin {
namespace {

constexpr char kHostKey[] = R"(Software\Morvek\Tamso)";

std::string KeyOf(const std::string& section) { return JoinPath(JoinPath(kHostKey, "Stand-in"), section); }

void Store(const std::string& section, const std::string& key, DWORD type, const void* data, size_t size) {
  const LSTATUS status =
      RegSetKeyValue(HKEY_CURRENT_USER, KeyOf(section).c_str(), key.c_str(), type, data, static_cast<DWORD>(size));
  ThrowIfFailed(HRESULT_FROM_WIN32(status));
}

}  // namespace

std::optional<Setting> ReadSetting(const std::string& key, const std::string& section) {
  const auto read = [&](DWORD kind, void* data, DWORD size) {
    return RegGetValue(HKEY_CURRENT_USER, KeyOf(section).c_str(), key.c_str(), kind, nullptr, data, &size) == 0;
  };
  if (long number; read(RRF_RT_REG_DWORD, &number, sizeof number)) return number;
  if (char text[0x8000]; read(RRF_RT_REG_SZ, text, sizeof text)) return text;
  return {};
}

void WriteSetting(const std::string& key, const Setting& value, const std::string& section) {
  if (const auto* text = std::get_if<std::string>(&value))
    Store(section, key, REG_SZ, text->c_str(), text->size() + 1);
  else
    Store(section, key, REG_DWORD, &std::get<long>(value), sizeof(long));
}

void AddConnection(const std::string& record) {
  const long count = std::get<long>(ReadSetting("FTPConnectionCount").value_or(0L));
  WriteSetting("FTPConnection_" + std::to_string(count), record);
  WriteSetting("FTPConnectionCount", count + 1);
}

void ClearSettings() { RegDeleteTree(HKEY_CURRENT_USER, kHostKey); }

}  // namespace standin
