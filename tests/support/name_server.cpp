#include "tests/support/name_server.h"

#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include "framework/text.h"
#include "tests/support/waiting.h"

namespace {

// Wine answers from 127.0.0.1 whatever loopback address a socket is bound to, and the resolver takes only answers
// from the server that it asked.
constexpr char kServerAddress[] = "127.0.0.1";
constexpr uint16_t kPort = 53;
constexpr uint16_t kTypeA = 1;

uint16_t BigEndian16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1]));
}

// The question section: the name's labels up to the empty one, then the type and the class.
size_t QuestionEnd(const std::string& query) {
  size_t at = 12;
  while (at < query.size() && query[at] != 0) at += 1 + static_cast<uint8_t>(query[at]);
  return at + 5;
}

}  // namespace

HeldNameServer::HeldNameServer(const std::string& addressOfEveryName)
    : m_socket(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)) {
  inet_pton(AF_INET, addressOfEveryName.c_str(), &m_address);
  sockaddr_in local{.sin_family = AF_INET, .sin_port = htons(kPort)};
  inet_pton(AF_INET, kServerAddress, &local.sin_addr);
  EXPECT_EQ(bind(m_socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local), 0) << WSAGetLastError();
  // Each session has a mount table of its own.
  m_files.Write("resolv.conf", AsBytes(Format("nameserver %s\noptions timeout:30 attempts:1\n", kServerAddress)));
  m_files.Run("mount --bind resolv.conf /etc/resolv.conf");
  m_thread = std::thread([this] { Serve(); });
}

HeldNameServer::~HeldNameServer() {
  m_stop.Set();
  m_thread.join();
  m_files.Run("umount /etc/resolv.conf");
}

bool HeldNameServer::AwaitQuestion() {
  return WaitUntil([this] { return m_asked.IsSet(); });
}

void HeldNameServer::Answer() {
  const std::scoped_lock lock(m_lock);
  m_answering = true;
  for (const Question& question : m_held) Reply(question);
  m_held.clear();
}

void HeldNameServer::Serve() {
  const WSAEVENT readable = WSACreateEvent();
  WSAEventSelect(m_socket.Get(), readable, FD_READ);
  const HANDLE events[] = {m_stop.Handle(), readable};
  while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    WSAResetEvent(readable);
    for (;;) {
      char buffer[512];
      Question question{};
      int size = sizeof question.asker;
      const int received =
          recvfrom(m_socket.Get(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&question.asker), &size);
      if (received <= 12) break;
      question.bytes.assign(buffer, received);
      const std::scoped_lock lock(m_lock);
      if (m_answering)
        Reply(question);
      else
        m_held.push_back(std::move(question));
      m_asked.Set();
    }
  }
  WSACloseEvent(readable);
}

// The question as it came, and for an address one answer that points back at its name.
void HeldNameServer::Reply(const Question& question) {
  const size_t end = QuestionEnd(question.bytes);
  if (end > question.bytes.size()) return;
  const bool asksForAddress = BigEndian16(question.bytes, end - 4) == kTypeA;
  std::string reply = question.bytes.substr(0, 2) + "\x81\x80" + std::string("\0\1\0", 3) +
                      static_cast<char>(asksForAddress) + std::string(4, '\0') + question.bytes.substr(12, end - 12);
  if (asksForAddress) {
    reply += std::string("\xC0\x0C\0\1\0\1\0\0\0\x3C\0\4", 12);
    reply.append(reinterpret_cast<const char*>(&m_address), 4);
  }
  sendto(m_socket.Get(), reply.data(), static_cast<int>(reply.size()), 0,
         reinterpret_cast<const sockaddr*>(&question.asker), sizeof question.asker);
}
