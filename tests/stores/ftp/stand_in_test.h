#pragma once

#include <gmock/gmock.h>

#include "standins/machine/machine.h"
#include "stores/ftp/ftp_session.h"
#include "tests/support/scratch.h"

// A session with the stand-in. Its patience outlasts the test run, so nothing passes by merely running out of time.
class StandInTest : public testing::Test {
 protected:
  explicit StandInTest(bool graphicsMachine = false)
      : m_server({.folder = m_remote.Path(), .graphicsMachine = graphicsMachine}) {
    Reconnect();
  }

  void Reconnect() {
    m_session.SetConnection("127.0.0.2", "op", "pw");
    m_session.SetSilenceLimit(std::chrono::hours(1));
    m_server.ClearScripts();
    m_server.ClearCommands();
  }

  // The commands since the last call, without those that every login has.
  std::vector<std::string> TakeCommands() {
    std::vector<std::string> commands = m_server.Commands();
    m_server.ClearCommands();
    for (const char* usual : {"USER op", "PASS pw", "TYPE I", "PORT"}) std::erase(commands, usual);
    return commands;
  }

  static std::string Text(const std::string& path) { return std::string(AsText(ReadBytes(path))); }

  const ScratchFolder m_remote;
  const ScratchFolder m_local;
  StandInMachine m_server;
  CZovFTPSession m_session;
};
