// Real files for tests, and the Linux programs that we compare ourselves with.
#pragma once

#include <map>
#include <string>

#include "framework/bytes.h"

// An empty folder for one test, deleted with all it holds. On Windows it lies in C:\Scratch.
class ScratchFolder {
 public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ~ScratchFolder();

  const std::string& Path() const { return m_path; }
  std::string operator/(const std::string& name) const;

  // Writes the file, with any folders that its name holds, and gives its path.
  std::string Write(const std::string& name, ByteSpan contents) const;
  std::string Write(const std::string& name, std::string_view text = {}) const { return Write(name, AsBytes(text)); }

  // Every file below the folder, by its path, with its bytes.
  std::map<std::string, Bytes> Files() const;

  // Runs a Linux shell command in this folder and gives what it printed. A command that fails, fails the test.
  std::string Run(const std::string& command) const;

 private:
  std::string m_path;
};

// A file that cannot be read fails the test.
Bytes ReadBytes(const std::string& path);

// Hex("FF 2C 01") is those three bytes.
Bytes Hex(std::string_view digits);

// The name by which Linux programs know a path on drive C:.
std::string LinuxPath(const std::string& path);
