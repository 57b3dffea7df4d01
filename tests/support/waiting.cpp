/*
 * Polls a condition while it keeps the thread's messages flowing.
 */
#include "tests/support/waiting.h"

#include <windows.h>

bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    MsgWaitForMultipleObjectsEx(0, nullptr, 5, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG message;
    // At most 100 messages a turn, so that a steady stream cannot hold off the condition and the
    // deadline.
    for (int batch = 0; batch < 100 && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE); ++batch) {
      TranslateMessage(&message);
      DispatchMessage(&message);
    }
  }
}
