#include "standins/host/ui_thread.h"

#include <cstdio>

#include "framework/com.h"

namespace standin {
namespace {

constexpr UINT WM_RUN_TASK = WM_APP;
constexpr DWORD kHangLimit = 120'000;

// The waiting thread may own windows, such as the clipboard's, that the task sends messages to.
bool WaitAnsweringSentMessages(HANDLE event) {
  for (MSG message;; PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE)) {
    const DWORD outcome = MsgWaitForMultipleObjects(1, &event, FALSE, kHangLimit, QS_SENDMESSAGE);
    if (outcome != WAIT_OBJECT_0 + 1) return outcome == WAIT_OBJECT_0;
  }
}

}  // namespace

UiThread::UiThread() {
  std::promise<void> started;
  std::future<void> running = started.get_future();
  m_thread = std::thread([this, started = std::move(started)]() mutable { Main(started); });
  running.wait();
}

UiThread::~UiThread() {
  Post([] { PostQuitMessage(0); });
  m_thread.join();
}

void UiThread::Start(std::function<void()> task) {
  Post(std::move(task));
  Run([] {});
}

bool UiThread::IsIdle() {
  return Run([this] { return m_taskIsOutermost; });
}

void UiThread::Post(std::function<void()> task) {
  const std::lock_guard lock(m_mutex);
  m_tasks.push_back(std::move(task));
  PostMessage(m_mailbox, WM_RUN_TASK, 0, 0);
}

void UiThread::RunAndWait(std::function<void()> task) {
  const UniqueHandle done(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  Post([&] {
    task();
    SetEvent(done.get());
  });
  if (WaitAnsweringSentMessages(done.get())) return;
  // The task refers to the caller's stack, so there is no going on.
  std::fputs("The host's thread hangs, or waits in a dialog that was opened by Run instead of Start.\n", stderr);
  TerminateProcess(GetCurrentProcess(), 3);
}

void UiThread::Main(std::promise<void>& started) {
  OleInitialize(nullptr);
  m_mailbox.Create({.className = "TamsoMailbox", .style = 0, .parent = HWND_MESSAGE},
                   [this](UINT message, WPARAM, LPARAM) {
                     if (message == WM_RUN_TASK) RunNextTask();
                     return Window::Answer();
                   });
  started.set_value();
  for (MSG message; GetMessage(&message, nullptr, 0, 0) > 0;) {
    m_dispatchingFromMainLoop = message.hwnd == m_mailbox;
    if (m_preTranslate && m_preTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
  m_mailbox.Destroy();
  OleUninitialize();
}

void UiThread::RunNextTask() {
  m_taskIsOutermost = std::exchange(m_dispatchingFromMainLoop, false);
  std::unique_lock lock(m_mutex);
  const std::function<void()> task = std::move(m_tasks.front());
  m_tasks.pop_front();
  lock.unlock();
  task();
}

}  // namespace standin
