#include "framework/timer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/support/waiting.h"

namespace {

constexpr UINT_PTR kId = 7;
constexpr UINT kPeriod = 50;

class Clock : public CWnd {
 public:
  Clock() { Create(nullptr, {.style = WS_POPUP}); }

  std::optional<CTimer> timer{std::in_place, *this, kId, &Clock::OnTick};
  std::vector<ULONGLONG> ticks;
  std::function<void()> onTick;

 private:
  void OnTick() {
    ticks.push_back(GetTickCount64());
    if (onTick) onTick();
  }
};

// Lets this thread's messages run for a span that would hold a few periods.
void RunMessagesFor(ULONGLONG milliseconds) {
  const ULONGLONG start = GetTickCount64();
  ASSERT_TRUE(WaitUntil([&] { return GetTickCount64() - start > milliseconds; }));
}

TEST(Timer, RunsFromStartToStopAndARestartBeginsThePeriodAnew) {
  Clock clock;
  EXPECT_FALSE(clock.timer->IsRunning());
  ASSERT_TRUE(clock.timer->Start(kPeriod));
  ASSERT_TRUE(WaitUntil([&] { return clock.ticks.size() >= 3; }));

  // Started again and again within its period, it is quiet; then it goes off a period after the last start.
  clock.ticks.clear();
  const ULONGLONG start = GetTickCount64();
  ULONGLONG lastStart = 0;
  ASSERT_TRUE(WaitUntil([&] {
    if (GetTickCount64() - start < 4 * kPeriod) {
      clock.timer->Start(kPeriod);
      lastStart = GetTickCount64();
    }
    return !clock.ticks.empty();
  }));
  EXPECT_GE(clock.ticks[0], lastStart + kPeriod - 16);  // the tick counter's granularity

  clock.timer->Stop();
  EXPECT_FALSE(clock.timer->IsRunning());
  const size_t ticked = clock.ticks.size();
  clock.Send(WM_TIMER, kId);
  RunMessagesFor(4 * kPeriod);
  EXPECT_EQ(clock.ticks.size(), ticked) << "a stopped timer calls nothing, not even for a stray message";
}

TEST(Timer, EndsWithItsWindowAndKillsTheSystemTimerWhenItGoesFirst) {
  Clock clock;
  clock.timer->Start(kPeriod);
  clock.DestroyWindow();
  EXPECT_FALSE(clock.timer->IsRunning());
  EXPECT_FALSE(clock.timer->Start(kPeriod)) << "there is no window to run on";

  Clock survivor;
  survivor.timer->Start(kPeriod);
  ASSERT_TRUE(WaitUntil([&] { return !survivor.ticks.empty(); }));
  survivor.timer.reset();
  EXPECT_FALSE(KillTimer(survivor.Handle(), kId)) << "the system timer is gone with its owner";
  const size_t ticked = survivor.ticks.size();
  RunMessagesFor(4 * kPeriod);
  EXPECT_EQ(survivor.ticks.size(), ticked);

  // An owner may let go of the timer in its own call.
  survivor.timer.emplace(survivor, kId, [&] { survivor.timer.reset(); });
  survivor.timer->Start(kPeriod);
  ASSERT_TRUE(WaitUntil([&] { return !survivor.timer; }));
  EXPECT_FALSE(KillTimer(survivor.Handle(), kId));
}

// A system control keeps timers of its own, and would stop one that it does not know.
LRESULT CALLBACK CountsTimers(HWND window, UINT message, WPARAM id, LPARAM lParam) {
  static int s_count = 0;
  if (message == WM_TIMER) return ++s_count;
  return DefWindowProc(window, message, id, lParam);
}

TEST(Timer, LeavesOtherTimersToTheWindowsOwnProcedure) {
  const WNDCLASS description{
      .lpfnWndProc = CountsTimers, .hInstance = GetModuleHandle(nullptr), .lpszClassName = "Tick"};
  ASSERT_TRUE(RegisterClass(&description));
  const HWND window = CreateWindow("Tick", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  CWnd attached;
  ASSERT_TRUE(attached.Attach(window));
  int ours = 0;
  CTimer timer(attached, kId, [&] { ++ours; });
  timer.Start(kPeriod);

  const LRESULT before = SendMessage(window, WM_TIMER, kId + 1, 0);
  SendMessage(window, WM_TIMER, kId, 0);
  EXPECT_EQ(SendMessage(window, WM_TIMER, kId + 1, 0), before + 1) << "ours never reached the control";
  EXPECT_EQ(ours, 1);
  DestroyWindow(window);
  UnregisterClass("Tick", GetModuleHandle(nullptr));
}

}  // namespace
