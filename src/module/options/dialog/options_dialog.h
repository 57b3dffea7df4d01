#pragma once

#include <array>

#include "module/options/dialog/connections_page.h"
#include "module/options/dialog/favorites_page.h"
#include "module/options/dialog/general_page.h"

// Edits a copy of g_options, and the favourites. Both are stored on OK only.
class COptionsDialog final : public CDialog {
 public:
  COptionsDialog(const CWnd& parent, CTamsoApplication& host);

  // Whether the operator changed the connections and confirmed it.
  bool ConnectionsChanged() const { return m_connectionsChanged; }

 private:
  struct Tab {
    const char* title;
    COptionsPage& page;
  };

  void OnInitDialog() override;
  void OnOK() override;
  void OnClose();
  void ShowChosenPage();
  bool CreatePages();
  RECT PageRect() const;
  void RestorePosition();

  CTamsoApplication& m_host;
  CQuorvaneOptions m_options = g_options;
  CFavoritesOptionsPage m_favoritesPage{m_host};
  CFTPConnectionOptionsPage m_connectionsPage{m_options};
  CGeneralOptionsPage m_generalPage{m_options};
  const std::array<Tab, 3> m_tabs{
      {{"Favorites", m_favoritesPage}, {"FTP", m_connectionsPage}, {"General", m_generalPage}}};
  bool m_connectionsChanged = false;
};
