#pragma once

#include <string>

#include "tests/support/scratch.h"

// Debian's vsftpd on port 21 of a loopback address, serving a scratch folder with full write access.
//
// It needs no account of the machine and no privilege beyond the session's own user namespace: it runs in a root folder
// of its own, as whoever started it. That way of running knows one user name, whose password it does check.
class Vsftpd {
 public:
  static constexpr char kUser[] = "ftp";
  static constexpr char kPassword[] = "open sesame";
  // The login folder, which is Files(), as the server names it.
  static constexpr char kHome[] = "/home/ftp";

  // Answers clients by the time this returns.
  explicit Vsftpd(std::string address = "127.0.0.3", const std::string& password = kPassword);
  ~Vsftpd();

  const std::string& Address() const { return m_address; }
  const ScratchFolder& Files() const { return m_files; }

 private:
  const std::string m_address;
  const ScratchFolder m_files;
  const ScratchFolder m_root;
};
