#include "browser/options/favorite_dialog.h"

#include "framework/text.h"
#include "media/util/shell.h"
#include "resources/messages.h"
#include "resources/resource.h"

CFavoriteRecordDialog::CFavoriteRecordDialog(const CWnd& page, Favorite& favorite, bool refuseDuplicate)
    : CDialog(IDD_FAVORITE_RECORD, page), m_page(page), m_favorite(favorite), m_refuseDuplicate(refuseDuplicate) {
  BindCommand(IDC_BROWSE, &CFavoriteRecordDialog::OnBrowse);
}

void CFavoriteRecordDialog::OnInitDialog() {
  SetItemText(IDC_FAVORITE_NAME, m_favorite.alias);
  SetItemText(IDC_FAVORITE_FOLDER, m_favorite.folder);
}

void CFavoriteRecordDialog::OnBrowse() {
  if (const auto folder = BrowseForFolder("Favorites Folder", Handle(), {}, GetItemText(IDC_FAVORITE_FOLDER)))
    SetItemText(IDC_FAVORITE_FOLDER, *folder);
}

void CFavoriteRecordDialog::OnOK() {
  if (const char* objection = Objection()) {
    ShowMessage(objection);
    return;
  }
  m_favorite = ReadControls();
  EndDialog(IDOK);
}

const char* CFavoriteRecordDialog::Objection() const {
  const std::string nameAsTyped = GetItemText(IDC_FAVORITE_NAME);
  bool duplicate = false;
  if (m_refuseDuplicate) m_page.Send(WM_FAVORITE_IN_LIST, &nameAsTyped, &duplicate);
  if (duplicate) return "Favorite already in list";

  const Favorite favorite = ReadControls();
  return favorite.alias.empty() || favorite.folder.empty() ? "Favorite name cannot be empty" : nullptr;
}

Favorite CFavoriteRecordDialog::ReadControls() const {
  return {Trim(GetItemText(IDC_FAVORITE_NAME)), Trim(GetItemText(IDC_FAVORITE_FOLDER))};
}
