#pragma once

#include "framework/dialog.h"
#include "options/favorites.h"

// Edits one favourite, which changes only on OK.
class CFavoriteRecordDialog final : public CDialog {
 public:
  CFavoriteRecordDialog(const CWnd& page, Favorite& favorite, bool refuseDuplicate);

 private:
  void OnInitDialog() override;
  void OnBrowse();
  void OnOK() override;
  const char* Objection() const;
  Favorite ReadControls() const;

  const CWnd& m_page;
  Favorite& m_favorite;
  const bool m_refuseDuplicate;
};
