#include "stores/ftp/data_connection.h"

#include <algorithm>
#include <atomic>

#include "framework/deadline.h"
#include "framework/error.h"
#include "framework/text.h"
#include "resources/messages.h"

namespace {

constexpr size_t kBufferSize = 128 << 10;
constexpr int kBacklog = 5;
// A transfer that is told to stop ends at once unless it is stuck in a file.
constexpr DWORD kEndLimit = 1000;
constexpr DWORD kCancelPeriod = 100;

// The query is getsockname or getpeername.
sockaddr_in AddressOf(SOCKET socket, decltype(&getsockname) query) {
  sockaddr_in address{};
  int size = sizeof address;
  query(socket, reinterpret_cast<sockaddr*>(&address), &size);
  return address;
}

UniqueSocket ListenBeside(SOCKET control, const CEvent& ready) {
  sockaddr_in address = AddressOf(control, getsockname);
  address.sin_port = 0;
  UniqueSocket listener(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  const bool listens = bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                       listen(listener.Get(), kBacklog) == 0 &&
                       WSAEventSelect(listener.Get(), ready.Handle(), FD_ACCEPT) == 0;
  return listens ? std::move(listener) : UniqueSocket();
}

// An orderly close would tell the server that the part it has got is the whole file.
void ResetOnClose(SOCKET socket) {
  const linger atOnce{.l_onoff = 1, .l_linger = 0};
  setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&atOnce), sizeof atOnce);
}

// Wine can report a reset as the end of the data. Only a connection that was closed in good order can still be sent to.
bool EndedInGoodOrder(SOCKET socket) { return send(socket, "", 0, 0) == 0; }

}  // namespace

// Everything that the thread uses is its own, so that it may outlive the connection.
class FtpDataConnection::Transfer {
 public:
  explicit Transfer(SOCKET control)
      : m_server(AddressOf(control, getpeername).sin_addr), m_listener(ListenBeside(control, m_ready)) {}

  const UniqueSocket& Listener() const { return m_listener; }
  uint64_t BytesMoved() const { return m_moved; }

  void Run(const FtpRequest& request, HWND window);
  // Nothing is reported after this.
  void LetGo();

 private:
  bool Move(const FtpRequest& request);
  UniqueSocket AcceptServer();
  bool ReceiveAll(SOCKET data, const FtpRequest& request);
  bool SendFile(SOCKET data, CFile& file);
  bool SendAll(SOCKET data, ByteSpan bytes);
  bool WaitToRetry();
  bool Stopping() const { return m_stopping; }
  // The action must not throw.
  template <class Action>
  void WithReportLock(Action action);

  WinsockSession m_winsock;  // the session's own may have ended first
  const in_addr m_server;
  CEvent m_stop;  // for the waits; asking it costs a call to Wine's server, so each block asks the flag instead
  std::atomic<bool> m_stopping = false;
  CEvent m_ready{CEvent::Mode::kAutoReset};
  UniqueSocket m_listener;
  std::atomic<uint64_t> m_moved = 0;

  // A slim lock needs no freeing, which the run time's mutex would.
  SRWLOCK m_reportLock = SRWLOCK_INIT;
  bool m_letGo = false;
};

template <class Action>
void FtpDataConnection::Transfer::WithReportLock(Action action) {
  AcquireSRWLockExclusive(&m_reportLock);
  action();
  ReleaseSRWLockExclusive(&m_reportLock);
}

void FtpDataConnection::Transfer::Run(const FtpRequest& request, HWND window) {
  bool succeeded = false;
  GuardQuietly([&] { succeeded = Move(request); });
  WithReportLock([&] {
    if (!m_letGo) PostMessage(window, WM_FTP_DATA_ENDED, succeeded, 0);
  });
}

void FtpDataConnection::Transfer::LetGo() {
  WithReportLock([this] {
    m_letGo = true;
    m_stopping = true;
    m_stop.Set();
  });
}

bool FtpDataConnection::Transfer::Move(const FtpRequest& request) {
  const UniqueSocket data = AcceptServer();
  if (!data || WSAEventSelect(data.Get(), m_ready.Handle(), FD_READ | FD_WRITE | FD_CLOSE) != 0) return false;
  const bool succeeded = request.source ? SendFile(data.Get(), *request.source) : ReceiveAll(data.Get(), request);
  if (!succeeded) ResetOnClose(data.Get());
  return succeeded;
}

UniqueSocket FtpDataConnection::Transfer::AcceptServer() {
  while (!Stopping()) {
    sockaddr_in peer{};
    int size = sizeof peer;
    UniqueSocket caller(accept(m_listener.Get(), reinterpret_cast<sockaddr*>(&peer), &size));
    if (caller && peer.sin_addr.s_addr == m_server.s_addr) return caller;
    if (!caller && !WaitToRetry()) break;
  }
  return UniqueSocket();
}

bool FtpDataConnection::Transfer::ReceiveAll(SOCKET data, const FtpRequest& request) {
  const uint64_t limit = request.descriptionsMode ? kFtpHeaderSize : UINT64_MAX;
  std::string buffer(kBufferSize, 0);
  while (m_moved < limit) {
    if (Stopping()) return false;
    const int count = recv(data, buffer.data(), static_cast<int>(std::min<uint64_t>(kBufferSize, limit - m_moved)), 0);
    if (count == 0) return EndedInGoodOrder(data);
    if (count == SOCKET_ERROR ? !WaitToRetry() : !request.sink(AsBytes(buffer).first(count))) return false;
    m_moved += std::max(count, 0);
  }
  return true;
}

bool FtpDataConnection::Transfer::SendFile(SOCKET data, CFile& file) {
  Bytes buffer(kBufferSize);
  for (;;) {
    const std::optional<size_t> count = file.Read(buffer);
    if (count == 0u) return true;
    if (!count || Stopping() || !SendAll(data, ByteSpan(buffer).first(*count))) return false;
  }
}

bool FtpDataConnection::Transfer::SendAll(SOCKET data, ByteSpan bytes) {
  while (!bytes.empty()) {
    const int count = send(data, AsText(bytes).data(), static_cast<int>(bytes.size()), 0);
    if (count == SOCKET_ERROR && !WaitToRetry()) return false;
    bytes = bytes.subspan(std::max(count, 0));
    m_moved += std::max(count, 0);
  }
  return true;
}

// Follows a socket call that failed. False when that was a real error, or when we are told to stop.
bool FtpDataConnection::Transfer::WaitToRetry() {
  if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
  const HANDLE events[] = {m_stop.Handle(), m_ready.Handle()};
  return WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
}

FtpDataConnection::FtpDataConnection(SOCKET control) : m_transfer(std::make_shared<Transfer>(control)) {}

// The stop ends a wait for the socket, but not one for a local file on a share that has gone: the system is asked to
// break that off too, and where it cannot, the thread is left to it. It is asked at least once, even when the close
// has no time left to wait.
FtpDataConnection::~FtpDataConnection() {
  m_transfer->LetGo();
  if (!m_thread) return;
  for (const Deadline deadline(ClosingDeadline::Cut(kEndLimit));;) {
    if (WaitForSingleObject(m_thread.get(), std::min(deadline.Left(), kCancelPeriod)) != WAIT_TIMEOUT) return;
    CancelSynchronousIo(m_thread.get());
    if (!deadline.Left()) return;
  }
}

std::optional<std::string> FtpDataConnection::PortCommand() const {
  if (!m_transfer->Listener()) return std::nullopt;
  const sockaddr_in address = AddressOf(m_transfer->Listener().Get(), getsockname);
  const int port = ntohs(address.sin_port);
  return Format("PORT %s,%d,%d", ReplaceAll(inet_ntoa(address.sin_addr), '.', ',').c_str(), port / 256, port % 256);
}

bool FtpDataConnection::Start(const FtpRequest& request, HWND window) {
  m_thread = StartThread([transfer = m_transfer, request, window] { transfer->Run(request, window); });
  return m_thread != nullptr;
}

uint64_t FtpDataConnection::BytesMoved() const { return m_transfer->BytesMoved(); }
