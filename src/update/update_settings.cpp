/*
 * Reads the update settings from the current user's registry key afresh on each call, trimming the
 * texts and decrypting the password with the system's data protection.
 */
#include "update/update_settings.h"

#include <windows.h>
#include <wincrypt.h>

#include "framework/handle.h"
#include "framework/registry.h"
#include "framework/text.h"
#include "resources/names.h"

namespace {

// Gives an empty password when the secret cannot be decrypted; the flag keeps the system from
// showing a dialog.
std::string Unprotect(Bytes secret) {
  DATA_BLOB sealed{static_cast<DWORD>(secret.size()), secret.data()};
  DATA_BLOB clear{};
  if (!CryptUnprotectData(&sealed, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &clear)) return {};
  // The system allocates the clear text with LocalAlloc, and we have to free it once it is copied.
  const Unique<BYTE*, LocalFree> owner(clear.pbData);
  return std::string(AsText({clear.pbData, clear.cbData}));
}

}  // namespace

UpdateSettings ReadUpdateSettings() {
  using namespace update_setting;
  const std::string key = Format(kUserKeyFormat, kKey);
  // A value that is absent and one that is blank both come out empty.
  const auto text = [&key](const char* name) {
    return Trim(ReadRegistryText(HKEY_CURRENT_USER, key, name).value_or(""));
  };
  const std::optional<Bytes> password = ReadRegistryBytes(HKEY_CURRENT_USER, key, kPassword);
  return {.page = text(kPage),
          .server = text(kServer),
          .user = text(kUser),
          .password = password ? Unprotect(*password) : "",
          .package = text(kPackage),
          .publicKey = text(kPublicKey)};
}
