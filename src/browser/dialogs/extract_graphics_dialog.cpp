/*
 * Collects a folder and a graphics format, and closes with OK only when both are filled in. OK
 * reads the controls afresh, and a refused attempt leaves the dialog open with the focus on the
 * field that lacks an entry.
 */
#include "browser/dialogs/extract_graphics_dialog.h"

#include "framework/text.h"
#include "media/util/shell.h"
#include "resources/resource.h"

CExtractGraphicsDialog::CExtractGraphicsDialog(const CWnd& parent, std::string folder)
    : CDialog(IDD_EXTRACT_GRAPHICS, parent), m_values{.folder = std::move(folder)} {
  BindCommand(IDC_BROWSE, &CExtractGraphicsDialog::OnBrowse);
}

void CExtractGraphicsDialog::OnInitDialog() {
  SetItemText(IDC_EXTRACT_FOLDER, m_values.folder);
  m_formats.Attach(Item(IDC_EXTRACT_FORMAT));
  for (const char* format : {"JPG", "TIFF", "BMP", "TGA"}) m_formats.AddString(format);
}

void CExtractGraphicsDialog::OnBrowse() {
  // Without a choice from the picker, the folder typed so far stays.
  if (const auto folder = BrowseForFolder("Favorites Folder", Handle(), {}, GetItemText(IDC_EXTRACT_FOLDER)))
    SetItemText(IDC_EXTRACT_FOLDER, *folder);
}

void CExtractGraphicsDialog::OnOK() {
  // Trimming makes a folder of blanks count as none.
  m_values = {Trim(GetItemText(IDC_EXTRACT_FOLDER)), m_formats.GetText()};
  if (m_values.folder.empty()) {
    ShowMessage("No folder entered");
    FocusItem(IDC_EXTRACT_FOLDER);
  } else if (m_values.format.empty()) {
    ShowMessage("No format selected");
    FocusItem(IDC_EXTRACT_FORMAT);
  } else {
    CDialog::OnOK();
  }
}
