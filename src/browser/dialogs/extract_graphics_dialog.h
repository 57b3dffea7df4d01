#pragma once

#include "framework/controls.h"
#include "framework/dialog.h"

struct GraphicsTarget {
  std::string folder;
  std::string format;  // the host's name for it, which is also the extension
};

// Asks where the graphics of messages are to go, and in which format.
class CExtractGraphicsDialog final : public CDialog {
 public:
  CExtractGraphicsDialog(const CWnd& parent, std::string folder);

  // After OK neither text is empty.
  const GraphicsTarget& GetValues() const { return m_values; }

 private:
  void OnInitDialog() override;
  void OnOK() override;
  void OnBrowse();

  GraphicsTarget m_values;
  CComboBox m_formats;
};
