#include "framework/timer.h"

CTimer::CTimer(CWnd& window, UINT_PTR id, std::function<void()> onTick)
    : m_window(window), m_id(id), m_onTick(std::move(onTick)) {
  m_window.m_timers[m_id] = this;
}

CTimer::~CTimer() {
  Stop();
  m_window.m_timers.erase(m_id);
}

bool CTimer::Start(UINT milliseconds) {
  const HWND window = m_window.Handle();
  m_running = window && SetTimer(window, m_id, milliseconds, nullptr);
  return m_running;
}

// Under Wine each timer call is a round trip to the server, so a timer that does not run is left alone.
void CTimer::Stop() {
  if (std::exchange(m_running, false)) KillTimer(m_window.Handle(), m_id);
}

void CTimer::OnTick() {
  if (!m_running) return void(KillTimer(m_window.Handle(), m_id));
  const std::function<void()> onTick = m_onTick;  // it may destroy the timer
  onTick();
}
