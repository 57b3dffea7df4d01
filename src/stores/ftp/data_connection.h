#pragma once

#include <memory>

#include "framework/socket.h"
#include "framework/thread.h"
#include "stores/ftp/ftp_request.h"

// The data port of one active-mode transfer. The bytes move on a thread of their own: on the user-interface thread a
// fast server would starve the host's painting and timers, and a slow disk would freeze them.
class FtpDataConnection {
 public:
  // Listens on the control connection's local address, for its peer alone.
  explicit FtpDataConnection(SOCKET control);
  // Breaks off a running transfer and waits a moment for its thread. One that is stuck in a file is left to finish
  // alone: it keeps what it works with, and tells nobody.
  ~FtpDataConnection();

  // Nothing when no port could be had.
  std::optional<std::string> PortCommand() const;

  // At the end the window is posted WM_FTP_DATA_ENDED, whose wParam tells whether all went well.
  bool Start(const FtpRequest& request, HWND window);
  uint64_t BytesMoved() const;

 private:
  class Transfer;

  std::shared_ptr<Transfer> m_transfer;
  UniqueHandle m_thread;
};
