// The frame's one print control.
#include "browser/frame/child_frame.h"

void CQuorvaneChildFrame::OpenPrintControl() {
  if (!m_pPrintControl) {
    m_pPrintControl = std::make_unique<CPrintControl>(*this, m_document.Host(), m_pPrintControl);
    if (!m_pPrintControl->CreateModeless()) m_pPrintControl.reset();
  }
  if (!m_pPrintControl) return;
  m_pPrintControl->Show();
  BringWindowToTop(m_pPrintControl->Handle());
}

void CQuorvaneChildFrame::AddToPrintControl(const std::vector<std::string>& paths) {
  OpenPrintControl();
  if (m_pPrintControl) m_pPrintControl->AutoAddMessages(paths);
}
