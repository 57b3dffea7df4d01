#include "media/util/stopwatch.h"

#include <cstdio>

#include "framework/handle.h"
#include "resources/names.h"

void CStopwatch::Start(bool deleteLog) {
  if (deleteLog) DeleteFile(fixed_path::kStopwatchLog);
  m_start = Clock::now();
}

double CStopwatch::Lap(const std::string& label, bool restart) {
  const double seconds = std::chrono::duration<double>(Clock::now() - m_start).count();
  const Unique<FILE*, std::fclose> log(label.empty() ? nullptr : std::fopen(fixed_path::kStopwatchLog, "a"));
  if (log) std::fprintf(log.get(), "%s %.6f\n\n", label.c_str(), seconds);
  if (restart) Start();
  return seconds;
}
