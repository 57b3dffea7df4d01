// The stand-in for a still server: the whole protocol on port 5680 of a loopback address, and every way of letting a
// client down. It shares no protocol code with the module. See docs/still-server.md.
#pragma once

#include <atomic>
#include <list>
#include <map>
#include <thread>

#include "standins/still_server/connection.h"
#include "standins/still_server/still.h"

namespace standin {

// Befalls the next reply to a command that begins with the text. The replies to an upload's header and to its pixels
// go by "header" and "pixels".
struct Mishap {
  enum Kind { kStall, kDrop, kReplace };

  std::string command;
  Kind kind = kStall;
  // A stall or a drop comes after that many bytes.
  size_t after = 0;
  std::string replacement;
};

// Each connection is served by a thread of its own; the functions may be called from any other.
class StillServer {
 public:
  // Raises when the port is taken.
  explicit StillServer(std::string address = "127.0.0.1");
  ~StillServer();

  const std::string& Address() const { return m_address; }
  // Replaces the still of the same number.
  void Put(Still still);
  std::optional<Still> Find(const std::string& name) const;
  // New stills are expected at this size.
  void SetResolution(int width, int height);

  void SplitReplies(size_t pieceSize, std::chrono::milliseconds pause = {});
  void Arrange(Mishap mishap);
  void DiscardUploads() { m_keepsUploads = false; }

  // What clients have said, one text for each connection. Large blocks of pixels are left out.
  std::vector<std::string> Transcripts() const;
  // How many commands began with the text.
  int CountOf(const std::string& command) const;
  int OpenConnections() const { return m_openConnections; }

 private:
  struct Client {
    explicit Client(UniqueSocket socket) : connection(std::move(socket)) {}

    StillConnection connection;
    // An upload does not tell its size: it has that of the still just fetched, or else the resolution.
    std::optional<SIZE> fetchedSize;
    std::jthread thread;
  };
  struct Settings {
    SIZE resolution{720, 540};
    size_t pieceSize = 1 << 20;
    std::chrono::milliseconds pause{};
  };

  void AcceptClients();
  void Serve(Client& client);
  void Answer(Client& client, const std::string& command);
  void Reply(Client& client, const std::string& command, std::string_view reply);
  std::optional<Mishap> TakeMishap(const std::string& command);
  Settings CurrentSettings() const;

  std::string ListReply(int maximum, const std::function<bool(const Still&)>& isWanted) const;
  std::string FolderReply(const std::vector<std::string>& words) const;
  std::string SearchReply(const std::string& command) const;
  std::string ResolutionReply(bool ofThumbnails) const;
  void SendPicture(Client& client, const std::string& command, const std::vector<std::string>& words);
  void ReceiveStill(Client& client, const std::string& command);

  // A still as it is kept, with its pictures ready for the wire.
  struct Entry {
    Still still;
    std::string imageReply;
    std::string thumbnailReply;
  };
  // One without a picture for a name that the server does not know.
  std::shared_ptr<const Entry> EntryOf(const std::string& name) const;

  WinsockSession m_winsock;
  const std::string m_address;
  UniqueSocket m_listener;
  std::atomic<bool> m_stopping = false;
  std::atomic<bool> m_keepsUploads = true;
  std::atomic<int> m_openConnections = 0;

  mutable std::mutex m_lock;
  Settings m_settings;
  std::map<int, std::shared_ptr<const Entry>> m_entries;
  std::vector<Mishap> m_mishaps;
  std::vector<std::string> m_commands;
  std::list<Client> m_clients;
  std::thread m_acceptor;
};

}  // namespace standin
