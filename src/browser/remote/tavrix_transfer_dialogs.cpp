#include "browser/remote/tavrix_transfer_dialogs.h"

#include "framework/path.h"
#include "framework/text.h"
#include "resources/resource.h"

void CTransferNotice::Open(const CWnd& owner) {
  if (Handle() || !owner.Handle()) return;
  SetParentWindow(owner.Handle());
  CreateModeless();
}

CGetFileDialog::CGetFileDialog(std::function<void()> cancel)
    : CTransferNotice(IDD_TAVRIX_GET_FILE, std::move(cancel)) {}

// Each change repaints the bar, so it moves in steps of a hundredth.
void CGetFileDialog::SetProgress(size_t received, size_t expected) {
  const HWND bar = Item(IDC_GET_FILE_PROGRESS);
  const size_t shown = SendMessage(bar, PBM_GETPOS, 0, 0);
  if (shown > 0 && shown <= received && received - shown < expected / 100) return;
  SendMessage(bar, PBM_SETRANGE32, 0, expected);
  SendMessage(bar, PBM_SETPOS, received, 0);
}

CPutFileDialog::CPutFileDialog(std::function<void()> cancel)
    : CTransferNotice(IDD_TAVRIX_PUT_FILE, std::move(cancel)) {}

void CPutFileDialog::SetName(const char* name) {
  SetItemText(IDC_PUT_FILE_TEXT, Format("Sending %s, Please Wait...", name));
}

CSaveAsDialog::CSaveAsDialog()
    : CFileDialog(Purpose::kSave, {{"TGA Files (*.tga)", ".tga"},
                                   {"TIFF Files (*.tif)", ".tif"},
                                   {"JPG Files (*.jpg)", ".jpg"},
                                   {"Bitmap Files (*.bmp)", ".bmp"}}) {
  AddDefaultExtension();
}

void CSaveAsDialog::OnTypeChange() {
  const std::string name = GetNameText();
  if (!name.empty()) SetNameText(GetFolderPart(name) + GetFileTitle(name) + ChosenType().extension);
}
