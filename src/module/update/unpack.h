#pragma once

#include <string>

struct UnpackResult {
  bool wroteAny = false;
  bool complete = false;  // every entry was unpacked to its stated size and written

  explicit operator bool() const { return wroteAny; }
};

// Writes the package's files over those in the folder. The operator is told of each entry that fails, and the others
// are still written; a package that is cut short writes nothing.
UnpackResult UnpackUpdatePackage(const std::string& path, const std::string& folder);
