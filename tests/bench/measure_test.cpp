// A benchmark's row over its limit makes the benchmark fail, and the failure names the row, whatever its shape.
#include "bench/measure.h"

#include <gtest/gtest-spi.h>

#include <cmath>

namespace {

struct Row {
  const char* what;
  std::function<void(const std::string&)> report;
};

const Row kRows[] = {
    {"A ratio", [](const std::string& what) { bench::ReportRatio(what, 2, "a peer", 1, 1.5); }},
    {"Renders: more handles", [](const std::string& what) { bench::ReportAmount(what, 1, "", 0.5); }},
    {"Memory of one page", [](const std::string& what) { bench::ReportAmount(what, 64.2, "MiB", 64); }},
    {"Longest wait, in ms", [](const std::string& what) { bench::ReportAmount(what, 100.04, "ms", 100); }},
    {"Several  spaces and a 2", [](const std::string& what) { bench::ReportAmount(what, 3, "s", 2); }},
    {"A peer that took no time", [](const std::string& what) { bench::ReportRatio(what, 1, "nothing", 0, 1.5); }},
    {"No figure at all", [](const std::string& what) { bench::ReportAmount(what, std::nan(""), "MiB", 16); }},
    {"Nothing against nothing", [](const std::string& what) { bench::ReportRatio(what, 0, "nothing", 0, 1.5); }},
};

TEST(BenchRows, OverTheirLimitsFailAndAreNamed) {
  for (const Row& row : kRows) EXPECT_NONFATAL_FAILURE(row.report(row.what), bench::kMissedRow + std::string(row.what));
}

TEST(BenchRows, WithinTheirLimitsOrWithoutOnePass) {
  bench::ReportRatio("At the limit", 3, "a peer", 2, 1.5);
  bench::ReportAmount("Without a limit", 1e9, "s", 0);
  bench::ReportAmount("Renders: no more threads", 0, "", 0.5);
}

}  // namespace
