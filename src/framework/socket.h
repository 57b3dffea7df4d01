#pragma once

#include <winsock2.h>

#include <string>

#include "framework/background_job.h"
#include "framework/bytes.h"
#include "framework/window.h"

// Keeps Windows Sockets started.
class WinsockSession {
 public:
  WinsockSession();
  WinsockSession(const WinsockSession&) = delete;
  ~WinsockSession();

 private:
  bool m_started;
};

class UniqueSocket {
 public:
  explicit UniqueSocket(SOCKET socket = INVALID_SOCKET) : m_socket(socket) {}
  UniqueSocket(UniqueSocket&& other) noexcept : m_socket(std::exchange(other.m_socket, INVALID_SOCKET)) {}
  UniqueSocket& operator=(UniqueSocket other) noexcept {
    std::swap(m_socket, other.m_socket);
    return *this;
  }
  ~UniqueSocket() {
    if (*this) closesocket(m_socket);
  }

  SOCKET Get() const { return m_socket; }
  explicit operator bool() const { return m_socket != INVALID_SOCKET; }

 private:
  SOCKET m_socket;
};

// A TCP connection whose events arrive as messages on the thread that opened it. A handler may close the connection
// or open another: no event of the former one follows.
class CAsyncSocket {
 public:
  CAsyncSocket();
  CAsyncSocket(const CAsyncSocket&) = delete;
  virtual ~CAsyncSocket();

  // Closes a former connection. The host is an address or a name, which is looked up on a worker. When this answers
  // true, OnConnect follows.
  bool Connect(const std::string& host, uint16_t port);
  void Close();
  SOCKET Socket() const { return m_socket.Get(); }

  // What the system cannot take now is kept and sent when it can. False when the connection has failed.
  bool Send(ByteSpan bytes);
  // The part of the buffer that was filled; empty when nothing waits.
  ByteSpan Receive(std::span<uint8_t> buffer);

 protected:
  // The error is 0 or a Windows Sockets code.
  virtual void OnConnect(int error) = 0;
  virtual void OnReceive() = 0;
  // Comes after all that the peer sent has been offered to OnReceive.
  virtual void OnClose(int error) = 0;

 private:
  class Notifier;
  using NameLookup = BackgroundJob<std::optional<sockaddr_in>>;

  bool ConnectTo(const sockaddr_in& address);
  void OnNameLookedUp(WPARAM job);
  void OnEvent(int event, int error);
  void DrainAndClose(int error);
  std::optional<size_t> SendSome(ByteSpan bytes);
  bool SendBacklog();

  WinsockSession m_winsock;
  UniqueSocket m_socket;
  std::unique_ptr<Notifier> m_notifier;
  std::unique_ptr<NameLookup> m_lookup;
  Bytes m_backlog;
  size_t m_backlogSent = 0;
};
