#include "bench/measure.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "framework/text.h"

namespace bench {
namespace {

void PrintRow(const std::string& what, const std::string& measured, const std::string& against,
              const std::string& againstMeasured, const std::string& ratio, double judged, double limit) {
  std::printf("%-52s %10s  %-36s %10s %7s %7s%s\n", what.c_str(), measured.c_str(), against.c_str(),
              againstMeasured.c_str(), ratio.c_str(), limit > 0 ? Format("%g", limit).c_str() : "",
              limit > 0 && judged > limit ? "  MISSED" : "");
  std::fflush(stdout);
}

}  // namespace

double BestOf(int runs, const std::function<void()>& work) {
  double best = std::numeric_limits<double>::max();
  for (int run = 0; run < runs; ++run) {
    const Timer timer;
    work();
    best = std::min(best, timer.Seconds());
  }
  return best;
}

std::pair<double, double> BestOfEach(int runs, const std::function<void()>& work, const std::function<void()>& peer) {
  std::pair<double, double> best{BestOf(1, work), BestOf(1, peer)};
  for (int run = 1; run < runs; ++run)
    best = {std::min(best.first, BestOf(1, work)), std::min(best.second, BestOf(1, peer))};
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
