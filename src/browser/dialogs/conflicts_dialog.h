#pragma once

#include "browser/dialogs/conflict_list_box.h"
#include "browser/dialogs/message_block.h"
#include "framework/dialog.h"

// Asks which of a block's existing targets may be overwritten. OK takes the records of the others out of the block.
class CConflictsDialog final : public CDialog {
 public:
  CConflictsDialog(const CWnd& parent, BlockRecords& records);

 private:
  void OnInitDialog() override;
  void OnOK() override;

  BlockRecords& m_records;
  CConflictListBox m_list;
};
