#pragma once

#include "framework/dialog.h"
#include "framework/timer.h"
#include "stores/ftp/client_socket.h"

// The modal dialog inside which one FTP session runs. DoModal gives IDOK when the session ended normally.
class CZOVSocketDialog final : public CDialog {
 public:
  CZOVSocketDialog(HWND owner, const FtpAccount& account, const FtpRequest& request,
                   std::chrono::milliseconds silenceLimit);

  const std::vector<std::string>& Replies() const { return m_control.Replies(); }
  // After IDCANCEL: whether the session failed by itself, rather than being ended by the operator or from outside.
  bool HasFailed() const { return m_failed; }

 private:
  void OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { OnCancelButton(); }

  void OnCancelButton();
  void OnTick() { m_control.OnTick(); }
  void OnDataEnded(WPARAM succeeded, LPARAM) { m_control.OnDataEnded(succeeded); }
  void OnSetProgressRange(WPARAM limit, LPARAM);
  void OnSetProgressPos(WPARAM position, LPARAM);
  void OnSessionDone(WPARAM succeeded, LPARAM);

  const std::string m_status;
  CClientSocket m_control;
  std::optional<DWORD> m_firstCancelTime;
  bool m_failed = false;
  CTimer m_tick;
};
