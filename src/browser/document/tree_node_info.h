#pragma once

#include <string>

#include "stores/tavrix/query.h"

enum class NodeKind {
  kLocal = 0,
  kGraphicsMachine = 1,  // also every remote folder, below an FTP server too
  kStillServer = 2,      // also its folders
  kFtpServer = 3,
};

// The record behind a node of the folder tree.
struct TreeNodeInfo {
  // A local folder's path without a trailing backslash; the name of a connection or of a still-server folder; empty
  // for a remote folder.
  std::string path;
  NodeKind kind = NodeKind::kLocal;

  // Of a connection. A still-server folder has the address too.
  std::string address;
  std::string user;
  std::string password;
  std::string defaultFolder;
  std::string folderOption;

  CTavrixQuery query;   // of a still-server folder
  bool isRoot = false;  // whether a still-server node is the connection itself; set when it is shown
};
