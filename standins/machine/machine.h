// A stand-in for a graphics machine, or for a plain FTP server, that serves a local folder from threads of the calling
// process. It shares no protocol code with the module's client.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "standins/machine/machine_connection.h"

struct MachineSetup {
  std::string address = "127.0.0.2";  // any loopback address; the port is 21
  // A graphics machine's drives are the folder's subfolders B to M. The query gives each file's type word as its
  // number and its first header text as its description.
  std::string folder;
  bool graphicsMachine = true;
  std::map<std::string, std::string> passwords;  // by user name; without any, everyone may log in
};

class StandInMachine {
 public:
  // Runs on the connection's thread in place of the usual answer. One that says nothing leaves the client waiting.
  using Script = std::function<void(MachineConnection&)>;
  static constexpr char kGreeting[] = "(greeting)";

  // Listens from here on; throws when the address is taken.
  explicit StandInMachine(MachineSetup setup);
  ~StandInMachine();

  // For every command that begins with the text, such as "RETR" or "DELE b.txt". The longest match holds.
  void On(const std::string& start, Script script);
  // Scripts a reply of one line, with nothing done.
  void Answer(const std::string& start, const std::string& reply);
  void ClearScripts();

  // Every command of every connection, in order of arrival. PORT is logged without its numbers.
  std::vector<std::string> Commands() const;
  void ClearCommands();

 private:
  void AcceptClients();
  void Converse(UniqueSocket control);
  void Log(const std::string& command);
  Script ScriptFor(const std::string& command) const;

  const WinsockSession m_winsock;
  const MachineSetup m_setup;
  mutable std::mutex m_mutex;
  std::map<std::string, Script> m_scripts;
  std::vector<std::string> m_commands;
  std::atomic<bool> m_stopping = false;
  UniqueSocket m_listener;
  std::thread m_thread;
};
