#pragma once

#include "framework/control_container.h"
#include "framework/dialog.h"

// Shows the help page that lies beside the module in the system's web browser control.
class CHelpDialog final : public CDialog {
 public:
  explicit CHelpDialog(const CWnd& parent);

 private:
  void OnInitDialog() override;
  void OnSize(SIZE size);
  void Navigate(const std::string& address);

  CControlContainer m_browser;
  SIZE m_margins{};
};
