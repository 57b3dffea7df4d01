#include "framework/thread.h"

#include "framework/error.h"

namespace {

using UniqueModule = Unique<HMODULE, FreeLibrary>;

struct ThreadStart {
  UniqueModule module;
  std::function<void()> body;
};

UniqueModule PinModule() {
  UniqueModule module;
  GetModuleHandleEx(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<const char*>(ModuleInstance()),
                    Out(module));
  return module;
}

HMODULE RunAndDelete(ThreadStart* parameter) {
  const std::unique_ptr<ThreadStart> start(parameter);
  GuardQuietly(start->body);
  return start->module.release();
}

DWORD WINAPI ThreadProc(void* parameter) {
  FreeLibraryAndExitThread(RunAndDelete(static_cast<ThreadStart*>(parameter)), 0);
}

}  // namespace

UniqueHandle StartThread(std::function<void()> body) {
  auto start = std::make_unique<ThreadStart>(PinModule(), std::move(body));
  UniqueHandle thread(CreateThread(nullptr, 0, ThreadProc, start.get(), 0, nullptr));
  if (thread) start.release();
  return thread;
}

bool WaitAnsweringSentMessages(HANDLE object, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (DWORD waited = 0; milliseconds == INFINITE || waited <= milliseconds; waited = GetTickCount() - start) {
    const DWORD left = milliseconds == INFINITE ? INFINITE : milliseconds - waited;
    const DWORD result = MsgWaitForMultipleObjects(1, &object, FALSE, left, QS_SENDMESSAGE);
    if (result != WAIT_OBJECT_0 + 1) return result == WAIT_OBJECT_0;
    MSG message;
    PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  return false;
}

CEvent::CEvent(Mode mode, const char* name) : m_event(CreateEvent(nullptr, mode == Mode::kManualReset, FALSE, name)) {
  if (!m_event) throw COleException(HRESULT_FROM_WIN32(GetLastError()));
}
