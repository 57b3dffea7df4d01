/*
 * Hosts the system's web browser control in a dialog. Set-up measures once how much larger the
 * dialog is than the control, and each later resize gives the control the new client size less
 * that margin.
 */
#include "browser/about/help_dialog.h"

#include <exdisp.h>

#include "media/util/module_files.h"
#include "resources/names.h"
#include "resources/resource.h"

CHelpDialog::CHelpDialog(const CWnd& parent) : CDialog(IDD_HELP_WINDOW, parent) {
  BindMessage(WM_SIZE, &CHelpDialog::OnSize);
}

void CHelpDialog::OnInitDialog() {
  m_browser.Attach(Item(IDC_HELP_BROWSER));
  // Has to come before Resize below, whose WM_SIZE already uses the margins. A client area of 400
  // x 300 around a control of 380 x 260 gives 20 x 40.
  m_margins = {Width(ClientRect()) - Width(m_browser.ClientRect()),
               Height(ClientRect()) - Height(m_browser.ClientRect())};
  m_browser.CreateControl(CLSID_WebBrowser);
  if (const auto folder = GetModuleFolder(true)) Navigate(*folder + fixed_path::kHelpPage);

  Resize({GetSystemMetrics(SM_CXSCREEN) * 3 / 4, GetSystemMetrics(SM_CYSCREEN) * 3 / 4});
  CenterWindow();
}

void CHelpDialog::Navigate(const std::string& address) {
  // One empty variant stands for the flags, target frame, posted data and headers.
  COleVariant none;
  if (const auto browser = m_browser.Control<IWebBrowser2>())
    browser->Navigate(MakeBstr(address).get(), &none, &none, &none, &none);
}

void CHelpDialog::OnSize(SIZE size) {
  Default();
  m_browser.Resize({size.cx - m_margins.cx, size.cy - m_margins.cy});
}
