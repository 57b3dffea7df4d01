#pragma once

#include "framework/controls.h"
#include "framework/dialog.h"
#include "media/imaging/orrelan_formats.h"

// Lists the font slots of a graphics-machine message, and marks the fonts that a local folder holds.
class CShowFonts final : public CDialog {
 public:
  CShowFonts(const CWnd& parent, const OrrelanFontIndices& fonts, std::string machineFolder);

 private:
  void OnInitDialog() override;

  const OrrelanFontIndices m_fonts;
  const std::string m_machineFolder;
  CListCtrl m_list;
};
