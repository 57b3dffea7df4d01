#pragma once

#include "browser/about/hyperlink.h"
#include "framework/controls.h"

// The favourites list, four buttons and the web link. Commands and WM_FAVORITE_SELECTED go to the parent.
class CQuorvaneToolBar final : public CWnd {
 public:
  CQuorvaneToolBar();
  bool CreateToolBar(const CWnd& frame);

  int BarHeight() const;
  void ResetFavorites() { m_favorites.ResetContent(); }
  // Unless the list has exactly that text.
  void AddComboString(const std::string& alias);

 private:
  bool OnCreate() override;
  void AddButtons();
  RECT PlaceAt(int position) const;
  bool CreateFavorites();
  void CreateWebLink();
  void OnFavoriteChange();
  void OnGetInfoTip(NMTBGETINFOTIP& tip);

  UniqueImageList m_images;
  UniqueFont m_font;
  CComboBox m_favorites;
  CHyperLink m_webLink;
};
