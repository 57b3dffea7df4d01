#include "browser/options/general_page.h"

#include "media/watch/file_watch.h"
#include "resources/resource.h"
#include "update/update_check.h"

namespace {

constexpr UINT kScannerPollMilliseconds = 250;

struct CheckBox {
  int id;
  bool CQuorvaneOptions::*flag;
};

constexpr CheckBox kCheckBoxes[] = {
    {IDC_MAKE_THUMBNAILS, &CQuorvaneOptions::MakeThumbnailsOnMsgSave},
    {IDC_CHECK_AT_STARTUP, &CQuorvaneOptions::CheckAtStartup},
    {IDC_SHOW_EXTRA_INFO, &CQuorvaneOptions::ShowExtraInfo},
    {IDC_ADVANCE_TO_SNAP_FRAME, &CQuorvaneOptions::AdvanceToSnapFrame},
    {IDC_SHOW_MATTE, &CQuorvaneOptions::LoadMatteFile},
    {IDC_IGNORE_1_TO_1, &CQuorvaneOptions::Use1To1ForGraphicsImport},
};

}  // namespace

CGeneralOptionsPage::CGeneralOptionsPage(CQuorvaneOptions& options)
    : COptionsPage(IDD_GENERAL_PAGE),
      m_options(options),
      m_scannerPoll(*this, IDC_SCANNER, &CGeneralOptionsPage::ShowScannerState) {
  BindCommand(IDC_SCANNER, &CGeneralOptionsPage::OnScanner);
  BindCommand(IDC_CHECK_NOW, &CGeneralOptionsPage::OnCheckNow);
}

void CGeneralOptionsPage::OnInitDialog() {
  for (const CheckBox& box : kCheckBoxes) SetChecked(box.id, m_options.*box.flag);
  ShowScannerState();
  // A search ends by itself, and a button that still read "Stop" would then start another.
  m_scannerPoll.Start(kScannerPollMilliseconds);
  // The property editor can open the dialog when there is no plug-in, and so no scanner.
  EnableItem(IDC_SCANNER, static_cast<bool>(g_pCurrentScanner));
}

void CGeneralOptionsPage::Apply() {
  for (const CheckBox& box : kCheckBoxes) m_options.*box.flag = IsChecked(box.id);
}

void CGeneralOptionsPage::OnScanner() {
  if (!g_pCurrentScanner) return;
  const bool start = !g_pCurrentScanner->IsSearching();
  if (start)
    g_pCurrentScanner->Start(/*watch=*/false, /*search=*/true);
  else
    g_pCurrentScanner->Stop();
  LabelScannerButton(start);
}

void CGeneralOptionsPage::ShowScannerState() {
  LabelScannerButton(g_pCurrentScanner && g_pCurrentScanner->IsSearching());
}

void CGeneralOptionsPage::LabelScannerButton(bool searching) {
  const char* const label = searching ? "Stop" : "Start";
  if (GetItemText(IDC_SCANNER) != label) SetItemText(IDC_SCANNER, label);
}

void CGeneralOptionsPage::OnCheckNow() { CheckForUpdate(/*interactive=*/true, /*atStartup=*/false); }
