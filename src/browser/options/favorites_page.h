#pragma once

#include "browser/options/record_list_page.h"
#include "options/favorites.h"

class CFavoritesOptionsPage final : public CRecordListPage<Favorite> {
 public:
  // The favourites as read from the host.
  CFavoritesOptionsPage(CTamsoApplication& host, std::vector<Favorite> stored);

  void Apply() override;

 private:
  void OnInitDialog() override;
  std::optional<Favorite> EditRecord(Favorite favorite, bool isNew) override;
  // WM_FAVORITE_IN_LIST
  void OnFavoriteInList(const std::string& name, bool& found) const;

  CTamsoApplication& m_host;
  const std::vector<Favorite> m_stored;
};
