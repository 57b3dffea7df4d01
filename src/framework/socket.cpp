#include "framework/socket.h"

#include <ws2tcpip.h>

#include <algorithm>

namespace {

constexpr UINT kSocketEvent = WM_APP;
constexpr UINT kNameLookedUp = WM_APP + 1;
constexpr size_t kLargestSend = 1 << 20;

// With AI_NUMERICHOST only an address is taken, and no resolver is asked.
std::optional<sockaddr_in> Resolve(const std::string& host, uint16_t port, int flags) {
  const addrinfo wanted{.ai_flags = flags, .ai_family = AF_INET, .ai_socktype = SOCK_STREAM};
  Unique<addrinfo*, freeaddrinfo> found;
  if (getaddrinfo(host.c_str(), nullptr, &wanted, Out(found)) != 0) return std::nullopt;
  sockaddr_in address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  address.sin_port = htons(port);
  return address;
}

// Our protocols are exchanges of short lines, which must not wait for each other's acknowledgement.
UniqueSocket NewEagerSocket() {
  UniqueSocket made(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  const BOOL on = TRUE;
  setsockopt(made.Get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  return made;
}

u_long BytesWaiting(SOCKET socket) {
  u_long count = 0;
  ioctlsocket(socket, FIONREAD, &count);
  return count;
}

}  // namespace

WinsockSession::WinsockSession() {
  WSADATA data;
  m_started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

WinsockSession::~WinsockSession() {
  if (m_started) WSACleanup();
}

// Each connection has a window of its own, and the events still queued for it go when that window does.
class CAsyncSocket::Notifier : public CWnd {
 public:
  explicit Notifier(CAsyncSocket& owner) : m_owner(owner) {
    BindMessage(kSocketEvent, &Notifier::OnSocketEvent);
    BindMessage(kNameLookedUp, &Notifier::OnNameLookedUp);
    Create(HWND_MESSAGE, {.style = 0});
  }

 private:
  void OnSocketEvent(WPARAM, LPARAM event) { m_owner.OnEvent(WSAGETSELECTEVENT(event), WSAGETSELECTERROR(event)); }
  void OnNameLookedUp(WPARAM job) { m_owner.OnNameLookedUp(job); }

  CAsyncSocket& m_owner;
};

CAsyncSocket::CAsyncSocket() = default;

CAsyncSocket::~CAsyncSocket() = default;

bool CAsyncSocket::Connect(const std::string& host, uint16_t port) {
  Close();
  // The system takes an empty name for this machine.
  if (host.empty()) return false;
  m_notifier = std::make_unique<Notifier>(*this);
  if (const std::optional<sockaddr_in> address = Resolve(host, port, AI_NUMERICHOST)) return ConnectTo(*address);
  // A resolver that does not answer would hold the interface for as long as it takes to give up.
  m_lookup = std::make_unique<NameLookup>(m_notifier->Handle(), kNameLookedUp, [host, port](const std::atomic<bool>&) {
    const WinsockSession winsock;
    return Resolve(host, port, 0);
  });
  if (m_lookup->IsRunning()) return true;
  Close();
  return false;
}

bool CAsyncSocket::ConnectTo(const sockaddr_in& address) {
  m_socket = NewEagerSocket();
  const bool started =
      WSAAsyncSelect(Socket(), m_notifier->Handle(), kSocketEvent, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE) == 0 &&
      (connect(Socket(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
       WSAGetLastError() == WSAEWOULDBLOCK);
  if (!started) Close();
  return started;
}

// A name that is not found fails the connection as an address that does not answer would.
void CAsyncSocket::OnNameLookedUp(WPARAM job) {
  if (!m_lookup || !m_lookup->Sent(job)) return;
  const std::optional<sockaddr_in> address = m_lookup->Take().value_or(std::nullopt);
  m_lookup.reset();
  if (!address) return OnConnect(WSAHOST_NOT_FOUND);
  if (!ConnectTo(*address)) OnConnect(WSAECONNREFUSED);
}

void CAsyncSocket::Close() {
  m_lookup.reset();
  m_socket = UniqueSocket();
  m_notifier.reset();
  m_backlog = Bytes();
  m_backlogSent = 0;
}

bool CAsyncSocket::Send(ByteSpan bytes) {
  if (m_backlog.empty()) {
    const std::optional<size_t> sent = SendSome(bytes);
    if (!sent) return false;
    bytes = bytes.subspan(*sent);
  }
  m_backlog.insert(m_backlog.end(), bytes.begin(), bytes.end());
  return true;
}

std::optional<size_t> CAsyncSocket::SendSome(ByteSpan bytes) {
  size_t total = 0;
  while (total < bytes.size()) {
    const std::string_view part = AsText(bytes).substr(total, kLargestSend);
    const int sent = send(Socket(), part.data(), static_cast<int>(part.size()), 0);
    if (sent == SOCKET_ERROR) return WSAGetLastError() == WSAEWOULDBLOCK ? std::optional(total) : std::nullopt;
    total += sent;
  }
  return total;
}

bool CAsyncSocket::SendBacklog() {
  const std::optional<size_t> sent = SendSome(ByteSpan(m_backlog).subspan(m_backlogSent));
  m_backlogSent += sent.value_or(0);
  if (!sent || m_backlogSent == m_backlog.size()) {
    m_backlog = Bytes();
    m_backlogSent = 0;
  }
  return sent.has_value();
}

ByteSpan CAsyncSocket::Receive(std::span<uint8_t> buffer) {
  const int received = recv(Socket(), reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()), 0);
  return buffer.first(std::max(received, 0));
}

void CAsyncSocket::OnEvent(int event, int error) {
  switch (event) {
    case FD_CONNECT: return OnConnect(error);
    case FD_READ: return OnReceive();
    case FD_CLOSE: return DrainAndClose(error);
    case FD_WRITE:
      if (!SendBacklog()) OnClose(WSAGetLastError());
  }
}

// The system tells of the end as soon as it knows, even with bytes still unread. The notice then queues up again.
void CAsyncSocket::DrainAndClose(int error) {
  if (BytesWaiting(Socket()) == 0) return OnClose(error);
  m_notifier->Post(kSocketEvent, 0, WSAMAKESELECTREPLY(FD_CLOSE, error));
  OnReceive();
}
