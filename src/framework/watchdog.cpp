#include "framework/watchdog.h"

void CWatchdog::Feed() {
  m_deadline = GetTickCount64() + m_period;
  if (!m_timer.IsRunning()) m_timer.Start(m_period);
}

// Barks when the period has passed since the last feed or the last bark.
void CWatchdog::OnTick() {
  const ULONGLONG now = GetTickCount64();
  if (now < m_deadline) {
    // Fed since the timer was set: wait out the rest of the period.
    m_timer.Start(static_cast<UINT>(m_deadline - now));
    return;
  }
  m_deadline = now + m_period;
  m_timer.Start(m_period);
  m_onBark();
}
