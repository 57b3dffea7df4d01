/*
 * Lists the conflicting targets of a block and, on OK, drops the unticked ones from the caller's
 * records.
 */
#include "browser/dialogs/conflicts_dialog.h"

#include "framework/path.h"
#include "resources/resource.h"

CConflictsDialog::CConflictsDialog(const CWnd& parent, BlockRecords& records)
    : CDialog(IDD_CONFLICTS, parent), m_records(records) {}

void CConflictsDialog::OnInitDialog() {
  m_list.Attach(Item(IDC_CONFLICT_LIST));
  for (const BlockRecord& record : m_records) {
    if (record.conflict) m_list.AddEntry(GetFileNameExt(record.newPath));
  }
}

void CConflictsDialog::OnOK() {
  BlockRecords kept;
  for (size_t entry = 0; const BlockRecord& record : m_records) {
    // The short circuit advances `entry` only for conflicting records, since the others have no
    // row.
    if (!record.conflict || m_list.IsTicked(entry++)) kept.push_back(record);
  }
  m_records = std::move(kept);
  CDialog::OnOK();
}
