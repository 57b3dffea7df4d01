// Work that runs on a thread of its own, inside a single-threaded apartment, and hands its result to a window.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "framework/com.h"
#include "framework/thread.h"

// The window gets the message with the job's number in wParam once the result can be taken. A job that is destroyed
// is told to stop, and is not waited for: its thread finishes unheard, and its result is dropped.
template <class Result>
class BackgroundJob {
 public:
  // The work looks at the flag now and then, and may answer anything once it is set.
  using Work = std::function<Result(const std::atomic<bool>& stop)>;

  BackgroundJob(HWND window, UINT message, Work work) : m_state(std::make_shared<State>()) {
    static std::atomic<WPARAM> s_lastNumber = 0;
    m_number = ++s_lastNumber;
    m_thread = StartThread([state = m_state, window, message, number = m_number, work = std::move(work)] {
      const ComApartment apartment;
      Result result = work(state->stop);
      const std::scoped_lock lock(state->lock);
      if (state->stop) return;
      state->result = std::move(result);
      PostMessage(window, message, number, 0);
    });
  }
  BackgroundJob(const BackgroundJob&) = delete;
  ~BackgroundJob() {
    const std::scoped_lock lock(m_state->lock);
    m_state->stop = true;
  }

  // False when no thread could be started.
  bool IsRunning() const { return m_thread != nullptr; }
  // Whether the message came from this job.
  bool Sent(WPARAM number) const { return number == m_number; }
  // Once, after the message.
  std::optional<Result> Take() {
    const std::scoped_lock lock(m_state->lock);
    return std::exchange(m_state->result, std::nullopt);
  }

 private:
  struct State {
    std::mutex lock;
    std::atomic<bool> stop = false;
    std::optional<Result> result;
  };

  const std::shared_ptr<State> m_state;
  WPARAM m_number = 0;
  UniqueHandle m_thread;
};
