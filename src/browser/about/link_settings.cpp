/*
 * Reads one per-user setting from the registry as trimmed text; a missing value comes back as an
 * empty string.
 */
#include "browser/about/link_settings.h"

#include "framework/registry.h"
#include "framework/text.h"
#include "resources/names.h"

std::string ReadLinkSetting(const char* name) {
  return Trim(ReadRegistryText(HKEY_CURRENT_USER, Format(kUserKeyFormat, link_setting::kKey), name).value_or(""));
}
