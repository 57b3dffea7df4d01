#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/file.h"

struct FtpAccount {
  std::string host;
  std::string user;
  std::string password;
};

inline constexpr size_t kFtpHeaderSize = 128;

// What one login is for. With a sink or a source, the last command moves data.
struct FtpRequest {
  bool MovesData() const { return sink || source; }

  std::string status;
  std::vector<std::string> commands;

  // Both are used on the data connection's thread, which may outlive the session when a file hangs: they must own
  // what they reach. A sink that answers false fails the transfer.
  std::function<bool(ByteSpan)> sink;
  std::shared_ptr<CFile> source;
  std::optional<uint64_t> expectedSize;

  // The first command chooses the folder that the others act on, so its refusal ends the session.
  bool beginsWithFolder = false;
  // Every command after the first fetches the first kFtpHeaderSize bytes of a file.
  bool descriptionsMode = false;
  // Some servers answer for an empty folder without opening a data connection.
  bool isListing = false;
};
