#pragma once

#include "framework/dialog.h"

// Asks for the name of a new folder on a graphics machine.
class CNewOrrelanFolderDialog final : public CDialog {
 public:
  explicit CNewOrrelanFolderDialog(const CWnd& parent);

  // After OK.
  const std::string& FolderName() const { return m_name; }

 private:
  void OnOK() override;

  std::string m_name;
};
