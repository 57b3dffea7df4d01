#include "framework/deadline.h"

#include <algorithm>
#include <atomic>
#include <optional>

namespace {

// The browser lives on one thread, which alone changes these; a worker reads just the id.
std::atomic<DWORD> g_closingThread = 0;
int g_closes = 0;
std::optional<Deadline> g_closing;

}  // namespace

DWORD Deadline::Left() const {
  const DWORD passed = GetTickCount() - m_start;
  return passed < m_milliseconds ? m_milliseconds - passed : 0;
}

ClosingDeadline::ClosingDeadline(DWORD milliseconds) {
  if (g_closes++) return;
  g_closing.emplace(milliseconds);
  g_closingThread = GetCurrentThreadId();
}

ClosingDeadline::~ClosingDeadline() {
  if (--g_closes) return;
  g_closingThread = 0;
  g_closing.reset();
}

DWORD ClosingDeadline::Cut(DWORD patience) {
  if (g_closingThread != GetCurrentThreadId()) return patience;
  return std::min(patience, g_closing->Left());
}
