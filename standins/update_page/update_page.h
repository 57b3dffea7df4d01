// A stand-in for the update page: a web server on a free loopback port that gives every request the same answer.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/socket.h"

class StandInUpdatePage {
 public:
  enum class Manner {
    kPrompt,
    kSilent,    // takes the request and says nothing
    kTrickling  // sends the head, then a byte now and then
  };
  struct Answer {
    std::string body;
    int status = 200;
    Manner manner = Manner::kPrompt;
  };

  StandInUpdatePage();
  ~StandInUpdatePage();

  std::string Url() const;
  void Serve(Answer answer);
  void AnnounceBuild(int build);
  // The targets asked for so far, such as "/latest?build=1".
  std::vector<std::string> Requests() const;

 private:
  void AcceptClients();
  void Converse(SOCKET client);
  std::string ReceiveHead(SOCKET client) const;
  Answer NoteRequest(const std::string& head);

  const WinsockSession m_winsock;
  const UniqueSocket m_listener;
  mutable std::mutex m_mutex;
  Answer m_answer;
  std::vector<std::string> m_requests;
  std::atomic<bool> m_stopping = false;
  std::thread m_thread;
};
