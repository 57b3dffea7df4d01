// A name server for the session's own resolver, which is slow to answer: it holds every question until it is let go.
#pragma once

#include <winsock2.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/socket.h"
#include "framework/thread.h"
#include "tests/support/scratch.h"

// While it lives, every name that the session looks up through the system has one address, and the resolver asks this
// server alone. The server answers nothing until Answer, and then every question held and to come.
class HeldNameServer {
 public:
  explicit HeldNameServer(const std::string& addressOfEveryName);
  HeldNameServer(const HeldNameServer&) = delete;
  ~HeldNameServer();

  // Waits for the first question.
  [[nodiscard]] bool AwaitQuestion();
  void Answer();

 private:
  struct Question {
    sockaddr_in asker;
    std::string bytes;
  };

  void Serve();
  void Reply(const Question& question);

  const ScratchFolder m_files;
  WinsockSession m_winsock;
  UniqueSocket m_socket;
  in_addr m_address{};
  std::mutex m_lock;
  std::vector<Question> m_held;
  bool m_answering = false;
  CEvent m_asked;
  CEvent m_stop;
  std::thread m_thread;
};
