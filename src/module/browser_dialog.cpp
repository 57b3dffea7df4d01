/*
 * Builds the browser frame while the dialog initializes and forwards later calls to it;
 * RestoreFrameState is a separate step, which the control takes once the dialog has its size and
 * is shown.
 */
#include "module/browser_dialog.h"

#include "framework/error.h"
#include "resources/resource.h"

CQuorvaneDialog::CQuorvaneDialog(const CWnd& control, const CTamsoApplication& application)
    : CDialog(IDD_BROWSER, control), m_frame(application) {
  BindMessage(WM_SIZE, &CQuorvaneDialog::OnSize);
  BindMessage(WM_ERASEBKGND, &CQuorvaneDialog::OnEraseBackground);
}

void CQuorvaneDialog::OnInitDialog() {
  if (!m_frame.CreateFrame(*this)) throw COleException(E_FAIL);
  m_frame.InitialUpdateFrame();
  g_pBrowserFrame.Add(&m_frame);
}

void CQuorvaneDialog::RestoreFrameState() {
  if (m_frame.Handle()) m_frame.RestoreSettings();
}

void CQuorvaneDialog::UpdateThumbnail(const std::string& path) {
  // Without an image view the update is dropped.
  if (IThumbnailPane* const pane = m_frame.GetImageView()) pane->UpdateFile(path);
}
