#pragma once

#include <array>

#include "browser/options/connections_page.h"
#include "browser/options/favorites_page.h"
#include "browser/options/general_page.h"

// Edits a copy of g_options, and the favourites. Every setting is read before the dialog opens, and stored once OK
// has closed it, so that the host is never called inside the dialog's window procedures.
class COptionsDialog final : public CDialog {
 public:
  // Reads the settings, and raises when the host cannot give them whole: the dialog would store what it shows.
  COptionsDialog(const CWnd& parent, CTamsoApplication& host);

  // Shows the dialog, and raises when the host fails to store what was confirmed.
  int Run();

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
  CQuorvaneOptions m_options;
  CFavoritesOptionsPage m_favoritesPage;
  CFTPConnectionOptionsPage m_connectionsPage{m_options};
  CGeneralOptionsPage m_generalPage{m_options};
  const std::array<Tab, 3> m_tabs{
      {{"Favorites", m_favoritesPage}, {"FTP", m_connectionsPage}, {"General", m_generalPage}}};
  POINT m_storedCorner;
  bool m_connectionsChanged = false;
  std::exception_ptr m_storeFailure;
};
