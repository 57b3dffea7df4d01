#pragma once

#include <atomic>

#include "framework/socket.h"
#include "framework/thread.h"
#include "stores/ftp/ftp_request.h"

// The data port of one active-mode transfer. The bytes move on a thread of their own: on the user-interface thread a
// fast server would starve the host's painting and timers, and a slow disk would freeze them.
class FtpDataConnection {
 public:
  // Listens on the control connection's local address, for its peer alone.
  explicit FtpDataConnection(SOCKET control);
  // Breaks off a running transfer and waits for its thread.
  ~FtpDataConnection();

  // Nothing when no port could be had.
  std::optional<std::string> PortCommand() const;

  // At the end the window is posted WM_FTP_DATA_ENDED, whose wParam tells whether all went well.
  bool Start(const FtpRequest& request, HWND window);
  uint64_t BytesMoved() const { return m_moved; }

 private:
  bool Transfer(const FtpRequest& request);
  UniqueSocket AcceptServer();
  bool ReceiveAll(SOCKET data, const FtpRequest& request);
  bool SendFile(SOCKET data, CFile& file);
  bool SendAll(SOCKET data, ByteSpan bytes);
  bool WaitToRetry();

  const in_addr m_server;
  CEvent m_stop;
  CEvent m_ready{CEvent::Mode::kAutoReset};
  UniqueSocket m_listener;
  std::atomic<uint64_t> m_moved = 0;
  UniqueHandle m_thread;
};
