#include "browser/document/browser_document.h"

#include "resources/names.h"

bool g_holdRightPane = false;

void CQuorvaneDoc::SetLastOpenFolder(const std::string& path) {
  m_lastOpenFolder = path;
  m_host.SetRegistryString(setting::kLastOpenFolder, path);
}

void CQuorvaneDoc::AddFavorite(const std::string& path, const std::string& alias) {
  if (m_favorites.emplace(alias, path).second) m_frame.AddFavoriteName(alias);
}

std::optional<std::string> CQuorvaneDoc::LookupFavorite(const std::string& alias) const {
  const auto found = m_favorites.find(alias);
  return found == m_favorites.end() ? std::nullopt : std::optional(found->second);
}
