#pragma once

#include <map>
#include <optional>
#include <string>

#include "browser/document/update_hint.h"
#include "browser/document/views.h"
#include "host/application.h"

// What the views of one browser share. It holds no file.
class CQuorvaneDoc final : public CDocument {
 public:
  // The document keeps a reference of its own: a view's handler may still be running when the control has gone.
  CQuorvaneDoc(CTamsoApplication host, IBrowserFrame& frame) : m_host(std::move(host)), m_frame(frame) {}

  CTamsoApplication& Host() { return m_host; }
  IBrowserFrame& Frame() { return m_frame; }

  const std::string& LastOpenFolder() const { return m_lastOpenFolder; }
  void SetLastOpenFolder(const std::string& path);

  // An alias that is known already keeps its first path.
  void AddFavorite(const std::string& path, const std::string& alias);
  std::optional<std::string> LookupFavorite(const std::string& alias) const;
  void RemoveAllFavorites() { m_favorites.clear(); }

 private:
  CTamsoApplication m_host;
  IBrowserFrame& m_frame;
  std::map<std::string, std::string> m_favorites;
  std::string m_lastOpenFolder;
};
