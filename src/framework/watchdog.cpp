#include "framework/watchdog.h"

void CWatchdog::Feed(HWND window) {
  m_deadline = GetTickCount64() + m_period;
  if (!m_running) m_running = SetTimer(window, m_id, m_period, nullptr) != 0;
}

void CWatchdog::Stop(HWND window) {
  KillTimer(window, m_id);
  m_running = false;
}

bool CWatchdog::Barks(HWND window) {
  const ULONGLONG now = GetTickCount64();
  if (now < m_deadline) {
    // Fed since the timer was set: wait out the rest of the period.
    SetTimer(window, m_id, static_cast<UINT>(m_deadline - now), nullptr);
    return false;
  }
  m_deadline = now + m_period;
  SetTimer(window, m_id, m_period, nullptr);
  return true;
}
