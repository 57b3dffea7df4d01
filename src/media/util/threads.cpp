#include "media/util/threads.h"

#include <algorithm>

namespace {

constexpr DWORD kLongestSlice = 1000;

void Dispatch(const MSG& message) {
  TranslateMessage(&message);
  DispatchMessage(&message);
}

bool EndsWithin(HANDLE thread, DWORD timeout) { return WaitForSingleObject(thread, timeout) != WAIT_TIMEOUT; }

// The event is set again for every slice, since a thread that has only just started may have reset it.
bool SignalUntilEnded(HANDLE thread, HANDLE stopEvent, DWORD timeout) {
  const DWORD slice = std::min(timeout, kLongestSlice);
  for (;;) {
    SetEvent(stopEvent);
    if (EndsWithin(thread, slice)) return true;
    if (timeout <= slice) return false;
    if (timeout != INFINITE) timeout -= slice;
  }
}

}  // namespace

bool PumpWaitingMessages() {
  MSG message;
  while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    Dispatch(message);
  }
  return true;
}

void PumpWindowMessages(HWND window) {
  MSG message;
  while (PeekMessage(&message, window, 0, 0, PM_REMOVE)) {
    // No filter keeps WM_QUIT out, and it is the host's.
    if (message.message == WM_QUIT) return PostQuitMessage(static_cast<int>(message.wParam));
    Dispatch(message);
  }
}

bool StopWorkerThread(HANDLE thread, HANDLE stopEvent, DWORD timeout) {
  if (!thread) return false;
  ResumeThread(thread);
  if (EndsWithin(thread, 0)) return true;

  const int priority = GetThreadPriority(thread);
  SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST);
  if (stopEvent ? SignalUntilEnded(thread, stopEvent, timeout) : EndsWithin(thread, timeout)) return true;
  SetThreadPriority(thread, priority);
  return false;
}
