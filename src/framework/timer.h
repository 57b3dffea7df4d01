// A window's timer, bound to a method as a command is.
#pragma once

#include <functional>

#include "framework/window.h"

// It calls its method at every period from Start until Stop. It lives no longer than its window object, and usually is
// a member of it: its destructor kills the system timer, and the window's destruction stops it. The WM_TIMER of a timer
// that does not run calls nothing, and that of an id that no CTimer has goes to the window's own handling, which a
// system control needs for its timers.
class CTimer {
 public:
  // The id must be clear of those that the window's class uses itself.
  template <class Window>
  CTimer(Window& window, UINT_PTR id, void (Window::*method)())
      : CTimer(static_cast<CWnd&>(window), id, [&window, method] { (window.*method)(); }) {}
  CTimer(CWnd& window, UINT_PTR id, std::function<void()> onTick);
  CTimer(const CTimer&) = delete;
  CTimer& operator=(const CTimer&) = delete;
  ~CTimer();

  // Starts the period anew, also when the timer runs already. False when the window has gone or the system refuses.
  bool Start(UINT milliseconds);
  void Stop();
  bool IsRunning() const { return m_running; }

 private:
  friend class CWnd;

  void OnTick();
  void OnWindowGone() { m_running = false; }

  CWnd& m_window;
  const UINT_PTR m_id;
  const std::function<void()> m_onTick;
  bool m_running = false;
};
