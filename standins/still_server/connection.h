#pragma once

#include <winsock2.h>

#include <chrono>
#include <mutex>
#include <string>

#include "framework/socket.h"

namespace standin {

// The server's end of one connection. Its calls block, and raise Ended when either side has hung up.
class StillConnection {
 public:
  struct Ended {};

  explicit StillConnection(UniqueSocket socket);

  // A line with its end, or a search, which has none.
  std::string ReadCommand();
  std::string ReadLine();
  std::string Read(size_t count);
  // Each piece is a packet of its own, and waits for the pause first.
  void Write(std::string_view bytes, size_t pieceSize, std::chrono::milliseconds pause);
  [[noreturn]] void ListenUntilEnded();

  // These two are for any thread.
  void HangUp();
  // All that has been read but pixels.
  std::string Transcript() const;

 private:
  void ReceiveMore();
  std::string Take(size_t count);

  UniqueSocket m_socket;
  std::string m_unread;
  mutable std::mutex m_lock;
  std::string m_transcript;
};

}  // namespace standin
