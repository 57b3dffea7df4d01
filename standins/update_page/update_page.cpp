#include "standins/update_page/update_page.h"

#include <stdexcept>

#include "framework/text.h"
#include "standins/machine/machine_connection.h"

namespace {

bool SendText(SOCKET client, std::string_view text) {
  return send(client, text.data(), static_cast<int>(text.size()), 0) == std::ssize(text);
}

}  // namespace

StandInUpdatePage::StandInUpdatePage() : m_listener(BoundSocket("127.0.0.1", 0)) {
  if (listen(m_listener.Get(), SOMAXCONN) != 0) throw std::runtime_error("the update page cannot listen");
  m_thread = std::thread(&StandInUpdatePage::AcceptClients, this);
}

StandInUpdatePage::~StandInUpdatePage() {
  m_stopping = true;
  m_thread.join();
}

std::string StandInUpdatePage::Url() const {
  sockaddr_in local{};
  int size = sizeof local;
  getsockname(m_listener.Get(), reinterpret_cast<sockaddr*>(&local), &size);
  return Format("http://127.0.0.1:%d/latest", ntohs(local.sin_port));
}

void StandInUpdatePage::Serve(Answer answer) {
  const std::scoped_lock lock(m_mutex);
  m_answer = std::move(answer);
}

void StandInUpdatePage::AnnounceBuild(int build) {
  Serve({Format("Brindlecove update page, latest build: %4d", build)});
}

std::vector<std::string> StandInUpdatePage::Requests() const {
  const std::scoped_lock lock(m_mutex);
  return m_requests;
}

void StandInUpdatePage::AcceptClients() {
  while (AwaitSocket(m_listener.Get(), POLLRDNORM, m_stopping))
    Converse(UniqueSocket(accept(m_listener.Get(), nullptr, nullptr)).Get());
}

void StandInUpdatePage::Converse(SOCKET client) {
  const Answer answer = NoteRequest(ReceiveHead(client));
  if (answer.manner == Manner::kSilent) {
    AwaitSocket(client, POLLRDNORM, m_stopping);
    return;
  }
  // The answer invites caching, so that a client which does cache shows up.
  SendText(client,
           Format("HTTP/1.1 %d Status\r\nCache-Control: max-age=3600\r\nConnection: close\r\n\r\n", answer.status));
  SendText(client, answer.body);
  while (answer.manner == Manner::kTrickling && !m_stopping && SendText(client, " ")) Sleep(50);
}

std::string StandInUpdatePage::ReceiveHead(SOCKET client) const {
  std::string head;
  while (!head.ends_with("\r\n\r\n") && AwaitSocket(client, POLLRDNORM, m_stopping)) {
    char piece[1024];
    const int count = recv(client, piece, sizeof piece, 0);
    if (count <= 0) break;
    head.append(piece, count);
  }
  return head;
}

StandInUpdatePage::Answer StandInUpdatePage::NoteRequest(const std::string& head) {
  const std::vector<std::string> words = Split(head, ' ');
  const std::scoped_lock lock(m_mutex);
  m_requests.push_back(words.size() > 1 ? words[1] : "");
  return m_answer;
}
