// A folder's records, from the server's listing and from a graphics machine's file-information query.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stores/ftp/list_line.h"

struct CZovFTPFileInfo {
  // A link is listed as both a folder and a file, since the listing does not tell what it points to.
  bool IsLink() const { return isFolder && retrievable; }

  std::string name;
  std::string id;
  std::optional<int64_t> modified;  // seconds since 1970; nothing for a line in no known layout
  FtpTimeKind timeKind = FtpTimeKind::kNone;
  bool isFolder = false;
  bool retrievable = false;
  bool hasSize = false;
  uint64_t size = 0;

  // From the file-information query.
  int number = -1;
  std::string description;

  // Left for the view to fill.
  std::string info1;
  std::string info2;
};

using CZovFTPResponse = std::vector<CZovFTPFileInfo>;

// A line in no known layout is a bare name: a file when it holds a dot or the path depth is 2, a folder otherwise.
// Nothing for a listing with more entries than any real folder has.
std::optional<CZovFTPResponse> ParseListReply(std::string_view listing, int pathDepth, int64_t now);

using HostAddress = std::array<uint8_t, 4>;

// All zeros unless the host is four dotted numbers below 256.
HostAddress ParseHostAddress(std::string_view host);
int ComputeQueryCheck(const HostAddress& address, std::string_view query);
std::string FileQueryCommand(const HostAddress& address, const std::string& path);
// Gives the records their numbers and descriptions.
void ParseFileQueryReply(std::string_view answer, CZovFTPResponse& records);
