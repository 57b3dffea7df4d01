// A timer that goes off once its window has been fed nothing for a period, and again at every period after that.
#pragma once

#include "framework/timer.h"

class CWatchdog {
 public:
  template <class Window>
  CWatchdog(Window& window, UINT_PTR id, UINT period, void (Window::*onBark)())
      : CWatchdog(static_cast<CWnd&>(window), id, period, [&window, onBark] { (window.*onBark)(); }) {}
  CWatchdog(CWnd& window, UINT_PTR id, UINT period, std::function<void()> onBark)
      : m_timer(window, id, [this] { OnTick(); }), m_period(period), m_onBark(std::move(onBark)) {}

  // Starts the period anew. A timer is started only when none runs: under Wine each timer call is a round trip to
  // the server, and a transfer feeds the dog at every block.
  void Feed();
  void Stop() { m_timer.Stop(); }

 private:
  void OnTick();

  CTimer m_timer;
  const UINT m_period;
  const std::function<void()> m_onBark;
  ULONGLONG m_deadline = 0;
};
