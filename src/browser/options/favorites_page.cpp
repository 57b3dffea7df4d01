#include "browser/options/favorites_page.h"

#include "browser/options/favorite_dialog.h"
#include "resources/messages.h"

CFavoritesOptionsPage::CFavoritesOptionsPage(CTamsoApplication& host, std::vector<Favorite> stored)
    : CRecordListPage(IDD_FAVORITES_PAGE, IDC_FAVORITE_LIST,
                      {{"Name", 118, &Favorite::alias}, {"Folder", 384, &Favorite::folder}}),
      m_host(host),
      m_stored(std::move(stored)) {
  BindMessage(WM_FAVORITE_IN_LIST, &CFavoritesOptionsPage::OnFavoriteInList);
}

void CFavoritesOptionsPage::OnInitDialog() { FillList(m_stored); }

void CFavoritesOptionsPage::Apply() {
  g_favoritesChanged = true;
  WriteFavorites(m_host, Records());
}

std::optional<Favorite> CFavoritesOptionsPage::EditRecord(Favorite favorite, bool isNew) {
  if (CFavoriteRecordDialog(*this, favorite, isNew).DoModal() != IDOK) return std::nullopt;
  return favorite;
}

void CFavoritesOptionsPage::OnFavoriteInList(const std::string& name, bool& found) const {
  found = HasRecordWith(&Favorite::alias, name);
}
