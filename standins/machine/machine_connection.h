#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "framework/socket.h"

struct MachineSetup;

// One client of the stand-in. The public part is what scripts have to work with.
class MachineConnection {
 public:
  MachineConnection(UniqueSocket control, const MachineSetup& setup, const std::atomic<bool>& stopping);

  // Nothing once either side has hung up.
  std::optional<std::string> NextCommand();
  // Does what a well-behaved server does with the current command, or greets before the first.
  void Serve();

  // The sending functions give false once the client has gone or the stand-in is stopping.
  bool Reply(const std::string& line) { return Say(line + "\r\n"); }
  bool Say(std::string_view text) { return SendAll(m_control, text); }
  void HangUp() { m_control = UniqueSocket(); }

  // A whole transfer: 150, the data, the final reply.
  void Deliver(std::string_view data, const std::string& finalReply = "226 Transfer complete.");
  // Its single steps. The data connection comes from the stand-in's own address unless another is given.
  bool OpenData(const std::string& from = {});
  bool SendData(std::string_view data) { return SendAll(m_data, data); }
  void CloseData() { m_data = UniqueSocket(); }
  void ResetData();

 private:
  using Components = std::vector<std::string>;

  void OnUser();
  void OnPassword();
  void OnQuit();
  void OnType() { Reply("200 Type set."); }
  void OnPort();
  void OnPrintFolder();
  void OnChangeFolder();
  void OnList();
  void OnFileQuery();
  void OnRetrieve();
  void OnStore();
  void OnMakeFolder();
  void OnRemoveFolder();
  void OnDelete();
  void OnRenameFrom();
  void OnRenameTo();

  bool BeginTransfer();
  void EndTransfer(bool complete);
  void Conclude(bool done, const char* reply = "250 Done.");
  bool SendAll(const UniqueSocket& socket, std::string_view text);
  int ReceiveSome(const UniqueSocket& socket, std::string& buffer);

  Components Resolve(Components from, std::string_view path) const;
  Components ResolveFolder(std::string_view path) const;
  std::string LocalPath(const Components& components) const;
  std::string NamedPath() const { return LocalPath(Resolve(m_folder, m_argument)); }

  const MachineSetup& m_setup;
  const std::atomic<bool>& m_stopping;
  UniqueSocket m_control;
  UniqueSocket m_data;
  std::string m_unread;
  std::string m_verb;
  std::string m_argument;

  std::string m_user;
  bool m_loggedIn = false;
  Components m_folder;
  sockaddr_in m_dataPort{};
  std::string m_renamed;
};

// Not valid when the address is taken.
UniqueSocket BoundSocket(const std::string& address, uint16_t port);
// Waits for POLLRDNORM or POLLWRNORM, or for an error. False when `stopping` is set first.
bool AwaitSocket(SOCKET socket, short event, const std::atomic<bool>& stopping);
