#pragma once

#include <string>

struct VersionText {
  std::string fileVersion;
  std::string privateBuild;
};

// From the version resource of the registered module's file; what is missing there stays empty.
VersionText GetOwnVersionText();
