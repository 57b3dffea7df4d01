#pragma once

#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "standins/host/window.h"

namespace standin {

// A thread with an OLE apartment and a message loop. Tasks reach it as posted messages, so they also run while it is
// in a modal loop, and always in the order in which they were given.
class UiThread {
 public:
  UiThread();
  ~UiThread();

  // Runs the task on the thread and gives its result, or raises what it raised.
  template <class Task>
  auto Run(Task task) {
    if (std::this_thread::get_id() == m_thread.get_id()) return task();
    const auto packaged = std::make_shared<std::packaged_task<decltype(task())()>>(std::ref(task));
    auto result = packaged->get_future();
    RunAndWait([packaged] { (*packaged)(); });
    return result.get();
  }
  // Returns once the task has ended or has entered a modal loop. The task may outlive the call: capture by value.
  void Start(std::function<void()> task);
  // False while the thread is in a modal loop, or dispatches messages in the middle of some work.
  bool IsIdle();

 protected:
  // Sees each message of the main loop first, and answers whether it has dealt with it.
  std::function<bool(MSG&)> m_preTranslate;

 private:
  void Post(std::function<void()> task);
  void RunAndWait(std::function<void()> task);
  void Main(std::promise<void>& started);
  void RunNextTask();

  std::mutex m_mutex;
  std::deque<std::function<void()>> m_tasks;
  Window m_mailbox;
  bool m_dispatchingFromMainLoop = false;
  bool m_taskIsOutermost = false;
  std::thread m_thread;
};

}  // namespace standin
