// A timer that goes off once its window has been fed nothing for a period, and again at every period after that.
#pragma once

#include <windows.h>

class CWatchdog {
 public:
  CWatchdog(UINT_PTR id, UINT period) : m_id(id), m_period(period) {}

  // Starts the period anew. A timer is started only when none runs: under Wine each timer call is a round trip to
  // the server, and a transfer feeds the dog at every block.
  void Feed(HWND window);
  void Stop(HWND window);
  // For the window's WM_TIMER of this id: true when the period has passed since the last feed or the last bark.
  bool Barks(HWND window);

  UINT_PTR Id() const { return m_id; }

 private:
  const UINT_PTR m_id;
  const UINT m_period;
  ULONGLONG m_deadline = 0;
  bool m_running = false;
};
