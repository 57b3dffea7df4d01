/*
 * Keeps the dialog open until the trimmed name passes IsRemoteName; a refused name brings a
 * message and returns the focus to the field.
 */
#include "browser/remote/orrelan_folder_dialog.h"

#include "framework/text.h"
#include "resources/resource.h"
#include "stores/ftp/remote_path.h"

CNewOrrelanFolderDialog::CNewOrrelanFolderDialog(const CWnd& parent) : CDialog(IDD_NEW_ORRELAN_FOLDER, parent) {}

void CNewOrrelanFolderDialog::OnOK() {
  m_name = Trim(GetItemText(IDC_ORRELAN_FOLDER_NAME));
  if (IsRemoteName(m_name)) return CDialog::OnOK();
  ShowMessage(m_name.empty() ? "Please enter a folder name" : "Invalid folder name");
  FocusItem(IDC_ORRELAN_FOLDER_NAME);
}
