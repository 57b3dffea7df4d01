#include "bench/measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "framework/text.h"

namespace bench {
namespace {

// A row over its limit fails the benchmark that printed it, and its failure names the row: ./dev bench reads the
// verdict from there, never from the row. A figure that is not a number has missed too.
void PrintRow(const std::string& what, const std::string& measured, const std::string& against,
              const std::string& againstMeasured, const std::string& ratio, double judged, double limit) {
  const bool missed = limit > 0 && !(judged <= limit);
  std::printf("%-52s %10s  %-36s %10s %7s %7s%s\n", what.c_str(), measured.c_str(), against.c_str(),
              againstMeasured.c_str(), ratio.c_str(), limit > 0 ? Format("%g", limit).c_str() : "",
              missed ? "  MISSED" : "");
  std::fflush(stdout);
  if (missed) ADD_FAILURE() << kMissedRow << what;
}

}  // namespace

double BestOf(int runs, const std::function<void()>& work, const std::function<void()>& prepare) {
  double best = std::numeric_limits<double>::max();
  for (int run = 0; run < runs; ++run) {
    if (prepare) prepare();
    const Timer timer;
    work();
    best = std::min(best, timer.Seconds());
  }
  return best;
}

std::pair<double, double> BestOfEach(int runs, const std::function<void()>& work, const std::function<void()>& peer,
                                     const std::function<void()>& prepare) {
  std::pair<double, double> best{BestOf(1, work, prepare), BestOf(1, peer, prepare)};
  for (int run = 1; run < runs; ++run)
    best = {std::min(best.first, BestOf(1, work, prepare)), std::min(best.second, BestOf(1, peer, prepare))};
  return best;
}

void ReportRatio(const std::string& what, double seconds, const std::string& against, double againstSeconds,
                 double limit) {
  const double ratio = seconds / againstSeconds;
  PrintRow(what, Format("%.3f s", seconds), against, Format("%.3f s", againstSeconds), Format("%.2f", ratio), ratio,
           limit);
}

void ReportAmount(const std::string& what, double amount, const std::string& unit, double limit) {
  PrintRow(what, Format("%.1f %s", amount, unit.c_str()), "", "", "", amount, limit);
}

}  // namespace bench
