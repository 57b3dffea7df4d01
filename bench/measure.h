// Benchmarks are GoogleTest programs: they assert that the work was done right and print how long it took.
// A figure is shown against a peer or a floor that the same run measured, and judged only by the row that shows it.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "tests/support/memory.h"

namespace bench {

class Timer {
 public:
  double Seconds() const { return std::chrono::duration<double>(Clock::now() - m_start).count(); }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point m_start = Clock::now();
};

// The shortest of several runs, in seconds. Before each run, and not timed, comes what prepares it.
double BestOf(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {});
// The shortest run of each of two pieces of work, run by turns, so that a change in the machine's load meets both.
std::pair<double, double> BestOfEach(int runs, const std::function<void()>& work, const std::function<void()>& peer,
                                     const std::function<void()>& prepare = {});

using ::PeakMemoryGrowth;

// One row of the table. Every row is reported through one of these two, which judge it: a limit of 0 shows the figure
// without judging it, and a row over its limit, or whose figure is not a number, fails the test that reports it with a
// failure of its own, a line that begins with kMissedRow and names the row. ./dev bench takes its verdict from there.
inline constexpr const char* kMissedRow = "Missed its limit: ";
void ReportRatio(const std::string& what, double seconds, const std::string& against, double againstSeconds,
                 double limit);
void ReportAmount(const std::string& what, double amount, const std::string& unit, double limit);

}  // namespace bench
