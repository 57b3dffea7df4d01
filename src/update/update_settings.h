#pragma once

#include <string>

// Whatever the administrator has not set is empty. See docs/updates.md.
struct UpdateSettings {
  std::string page;
  std::string server;
  std::string user;
  std::string password;  // in clear here; in the registry it is under the system's data protection
  std::string package;
  std::string publicKey;
};

UpdateSettings ReadUpdateSettings();
