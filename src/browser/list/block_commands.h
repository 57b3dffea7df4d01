// Block Select puts numbered messages on the clipboard; Block Copy and Block Move bring them into the shown folder.
#pragma once

#include "browser/document/browser_document.h"
#include "browser/list/list_selection.h"

class BlockCommands {
 public:
  BlockCommands(CQuorvaneDoc& document, IListSelection& list) : m_document(document), m_list(list) {}

  // Carries out a command of the list's menu; false when it is not one of these.
  bool Run(UINT command);

 private:
  void OnBlockSelect();
  void OnBlockCopy();
  void OnBlockMove();

  CQuorvaneDoc& m_document;
  IListSelection& m_list;
};
