// Work that runs on a thread of its own, inside a single-threaded apartment, and hands its result to a window.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "framework/com.h"
#include "framework/error.h"
#include "framework/mailbox.h"
#include "framework/thread.h"

// The window gets the message with the job's number in wParam once the job has ended, whether its work gave a result
// or raised. The result goes through a mailbox, and a wake-up that could not be posted (a full queue) is posted again
// until one is on its way. A job that is destroyed is told to stop, and is not waited for: its thread finishes unheard,
// and its result is dropped.
template <class Result>
class BackgroundJob {
 public:
  // The work looks at the flag now and then, and may answer anything once it is set.
  using Work = std::function<Result(const std::atomic<bool>& stop)>;

  BackgroundJob(HWND window, UINT message, Work work) : m_number(NextNumber()) {
    m_state = std::make_shared<State>([window, message, number = m_number](const Outcome&) {
      return PostMessage(window, message, number, 0) != FALSE;
    });
    m_thread = StartThread([state = m_state, work = std::move(work)] { state->Run(work); });
  }
  BackgroundJob(const BackgroundJob&) = delete;
  ~BackgroundJob() {
    m_state->outcome.Close();
    m_state->stop = true;
    m_state->stopped.Set();
  }

  // False when no thread could be started.
  bool IsRunning() const { return m_thread != nullptr; }
  // Whether the message came from this job.
  bool Sent(WPARAM number) const { return number == m_number; }
  // Once, after the message. Nothing when the work raised.
  std::optional<Result> Take() {
    std::deque<Outcome> taken = m_state->outcome.TakeAll();
    return taken.empty() ? std::nullopt : std::move(taken.front());
  }

 private:
  // Empty when the work raised.
  using Outcome = std::optional<Result>;

  struct State {
    explicit State(typename Mailbox<Outcome>::WakeUp wakeUp) : outcome(std::move(wakeUp)) {}

    void Run(const Work& work) {
      // A wake-up that could not be posted is asked for again so often, until the window has it or the job has gone.
      constexpr DWORD kRepostPeriod = 100;
      const ComApartment apartment;
      Outcome result;
      GuardQuietly([&] { result = work(stop); });
      outcome.Put(std::move(result));
      while (!outcome.Wake()) {
        if (WaitForSingleObject(stopped.Handle(), kRepostPeriod) != WAIT_TIMEOUT) return;
      }
    }

    std::atomic<bool> stop = false;
    CEvent stopped;
    Mailbox<Outcome> outcome;
  };

  static WPARAM NextNumber() {
    static std::atomic<WPARAM> s_lastNumber = 0;
    return ++s_lastNumber;
  }

  const WPARAM m_number;
  std::shared_ptr<State> m_state;
  UniqueHandle m_thread;
};
