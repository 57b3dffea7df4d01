#pragma once

#include "framework/controls.h"
#include "framework/dialog.h"

// Shows the custom properties that the host keeps with a message.
class CCustomPropertyDialog final : public CDialog {
 public:
  CCustomPropertyDialog(const CWnd& parent, std::string path);

 private:
  void OnInitDialog() override;
  void OnSize(SIZE client);
  void FillTree();

  const std::string m_path;
  CTreeCtrl m_tree;
  SIZE m_margins{};
};
