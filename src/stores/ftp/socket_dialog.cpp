#include "stores/ftp/socket_dialog.h"

#include "resources/messages.h"
#include "resources/resource.h"

namespace {

constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMilliseconds = 50;
constexpr DWORD kSecondPressMilliseconds = 1000;

}  // namespace

CZOVSocketDialog::CZOVSocketDialog(HWND owner, const FtpAccount& account, const FtpRequest& request,
                                   std::chrono::milliseconds silenceLimit)
    : CDialog(IDD_FTP_TRANSFER, owner),
      m_status(request.status),
      m_control(*this, account, request, silenceLimit),
      m_tick(*this, kTickTimer, &CZOVSocketDialog::OnTick) {
  BindCommand(IDC_FTP_CANCEL, &CZOVSocketDialog::OnCancelButton);
  BindMessage(WM_FTP_DATA_ENDED, &CZOVSocketDialog::OnDataEnded);
  BindMessage(WM_FTP_SET_RANGE, &CZOVSocketDialog::OnSetProgressRange);
  BindMessage(WM_FTP_SET_POS, &CZOVSocketDialog::OnSetProgressPos);
  BindMessage(WM_FTP_DONE, &CZOVSocketDialog::OnSessionDone);
}

void CZOVSocketDialog::OnInitDialog() {
  SetItemText(IDC_FTP_STATUS, m_status);
  m_tick.Start(kTickMilliseconds);
  m_control.Start();
}

// The first press winds the session up in good order; a later one does not wait for that.
void CZOVSocketDialog::OnCancelButton() {
  if (!m_firstCancelTime) m_firstCancelTime = GetTickCount();
  m_control.Cancel();
  if (GetTickCount() - *m_firstCancelTime > kSecondPressMilliseconds) EndDialog(IDCANCEL);
}

void CZOVSocketDialog::OnSetProgressRange(WPARAM limit, LPARAM) {
  SendMessage(Item(IDC_PROGRESS), PBM_SETRANGE32, 0, static_cast<LPARAM>(limit));
}

void CZOVSocketDialog::OnSetProgressPos(WPARAM position, LPARAM) {
  SendMessage(Item(IDC_PROGRESS), PBM_SETPOS, position, 0);
}

void CZOVSocketDialog::OnSessionDone(WPARAM succeeded, LPARAM) {
  m_failed = !succeeded && !m_firstCancelTime;
  EndDialog(succeeded && !m_firstCancelTime ? IDOK : IDCANCEL);
}
