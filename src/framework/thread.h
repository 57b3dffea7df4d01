#pragma once

#include <functional>

#include "framework/handle.h"

// Starts a thread that keeps the module loaded until it has ended, and that no exception leaves. The handle is null
// when the thread could not be started; closing it does not end the thread.
UniqueHandle StartThread(std::function<void()> body);

// Waits for a kernel object while still answering the messages that other threads send to this one's windows. Posted
// messages stay in the queue, so the operator cannot start anything meanwhile.
bool WaitAnsweringSentMessages(HANDLE object, DWORD milliseconds = INFINITE);

class CEvent {
 public:
  enum class Mode { kManualReset, kAutoReset };

  explicit CEvent(Mode mode = Mode::kManualReset, const char* name = nullptr);

  HANDLE Handle() const { return m_event.get(); }
  void Set() { SetEvent(Handle()); }
  void Reset() { ResetEvent(Handle()); }
  bool IsSet() const { return WaitForSingleObject(Handle(), 0) == WAIT_OBJECT_0; }

 private:
  UniqueHandle m_event;
};
