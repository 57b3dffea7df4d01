/*
 * A modeless window that counts the files of an import. The constructor shows it and disables the
 * owner, and the destructor gives the owner back.
 */
#include "media/clips/import_progress.h"

#include "framework/text.h"
#include "resources/resource.h"

CAVIImportProgress::CAVIImportProgress(const CWnd& owner, FrameRange numbers)
    : CDialog(IDD_AVI_IMPORT_PROGRESS, owner), m_owner(owner), m_numbers(numbers) {
  CreateModeless();
  EnableWindow(m_owner.Handle(), FALSE);
}

// Before our window goes, so that the owner can become the active one again.
CAVIImportProgress::~CAVIImportProgress() { EnableWindow(m_owner.Handle(), TRUE); }

void CAVIImportProgress::OnInitDialog() {
  // The bar runs over the file numbers themselves, so ShowNumber passes its number on unchanged.
  SendMessage(Item(IDC_PROGRESS), PBM_SETRANGE32, m_numbers.first, m_numbers.last);
  ShowNumber(m_numbers.first);
}

void CAVIImportProgress::ShowNumber(int number) {
  SendMessage(Item(IDC_PROGRESS), PBM_SETPOS, number, 0);
  SetItemText(IDC_IMPORT_STATUS, Format("Importing frame %d of %d", number - m_numbers.first + 1, m_numbers.Count()));
}
