/*
 * Buffers what one client sends, hands it out as commands, lines or counted bytes, and sends
 * replies in pieces. The reading calls share m_unread: ReceiveMore appends to it and Take removes
 * from its front, noting short texts in the transcript. Only the transcript is locked, so reading
 * must stay on one thread.
 */
#include "standins/still_server/connection.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace standin {
namespace {

constexpr size_t kLongestText = 4096;

// Its expression is either missing or closed by a second quote.
bool IsWholeSearch(std::string_view text) {
  const auto quotes = std::ranges::count(text, '"');
  return text.starts_with("DBSearch ") && (quotes == 2 || (quotes == 0 && std::ranges::count(text, ' ') == 3));
}

}  // namespace

StillConnection::StillConnection(UniqueSocket socket) : m_socket(std::move(socket)) {
  const BOOL on = TRUE;
  // Without this the system may join small pieces into one packet, which would undo the splitting
  // in Write.
  setsockopt(m_socket.Get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

std::string StillConnection::ReadCommand() {
  while (m_unread.find('\n') == std::string::npos && !IsWholeSearch(m_unread)) ReceiveMore();
  // A search has no line end to cut at, so it takes everything unread.
  return IsWholeSearch(m_unread) ? Take(m_unread.size()) : ReadLine();
}

std::string StillConnection::ReadLine() {
  while (m_unread.find('\n') == std::string::npos) ReceiveMore();
  return Take(m_unread.find('\n') + 1);
}

std::string StillConnection::Read(size_t count) {
  m_unread.reserve(count);
  while (m_unread.size() < count) ReceiveMore();
  return Take(count);
}

void StillConnection::Write(std::string_view bytes, size_t pieceSize, std::chrono::milliseconds pause) {
  while (!bytes.empty()) {
    std::this_thread::sleep_for(pause);
    const int sent = send(m_socket.Get(), bytes.data(), static_cast<int>(std::min(bytes.size(), pieceSize)), 0);
    if (sent <= 0) throw Ended();
    // The system may accept less than it was offered, so only what was sent is dropped.
    bytes.remove_prefix(sent);
  }
}

void StillConnection::ListenUntilEnded() {
  // The loop ends only by the exception from ReceiveMore. Short texts still reach the transcript.
  for (;; ReceiveMore()) Take(m_unread.size());
}

void StillConnection::HangUp() { shutdown(m_socket.Get(), SD_BOTH); }

std::string StillConnection::Transcript() const {
  const std::scoped_lock lock(m_lock);
  return m_transcript;
}

void StillConnection::ReceiveMore() {
  char block[64 << 10];
  const int received = recv(m_socket.Get(), block, sizeof block, 0);
  if (received <= 0) throw Ended();
  m_unread.append(block, received);
}

std::string StillConnection::Take(size_t count) {
  // The count must not exceed what is unread, or substr throws. With "ab\ncd" and 3, "cd" stays
  // behind and "ab\n" is returned.
  std::string taken = std::exchange(m_unread, m_unread.substr(count));
  taken.resize(count);
  const std::scoped_lock lock(m_lock);
  if (count <= kLongestText) m_transcript += taken;
  return taken;
}

}  // namespace standin
