// How long the interface thread may wait for a worker.
#pragma once

#include <windows.h>

// A point in time that a wait may not pass.
class Deadline {
 public:
  explicit Deadline(DWORD milliseconds) : m_milliseconds(milliseconds) {}
  DWORD Left() const;

 private:
  const DWORD m_start = GetTickCount();
  const DWORD m_milliseconds;
};

// While the browser closes, every wait of the thread that closes it draws on one deadline, however many workers are
// held up. Closes that overlap keep the first one's deadline.
class ClosingDeadline {
 public:
  explicit ClosingDeadline(DWORD milliseconds);
  ClosingDeadline(const ClosingDeadline&) = delete;
  ClosingDeadline& operator=(const ClosingDeadline&) = delete;
  ~ClosingDeadline();

  // A wait that would take `patience` on the calling thread is cut to what is left of its close.
  static DWORD Cut(DWORD patience);
};
