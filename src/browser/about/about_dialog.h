#pragma once

#include "browser/about/hyperlink.h"
#include "framework/dialog.h"
#include "resources/resource.h"

// The about box. Its last line is a link when an address is set for it, and plain text otherwise.
class CAboutDialog final : public CDialog {
 public:
  explicit CAboutDialog(const CWnd& parent) : CDialog(IDD_ABOUTBOX, parent) {}

 private:
  void OnInitDialog() override;

  CHyperLink m_link;
};
