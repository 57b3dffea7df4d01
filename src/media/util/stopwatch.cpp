/*
 * Measures the seconds since the last start and appends labelled laps to the log, which is opened
 * when a lap needs it.
 */
#include "media/util/stopwatch.h"

#include "resources/names.h"

void CStopwatch::Start(bool deleteLog) {
  if (deleteLog) DeleteFile(fixed_path::kStopwatchLog);
  m_start = Clock::now();
}

double CStopwatch::Lap(const std::string& label, bool restart) {
  const double seconds = std::chrono::duration<double>(Clock::now() - m_start).count();
  if (!label.empty()) Log(label, seconds);
  // Restarting after the log is written keeps that time out of the next lap.
  if (restart) Start();
  return seconds;
}

void CStopwatch::KeepLogOpen(bool keep) {
  m_keepsLogOpen = keep;
  if (!keep) m_log.reset();
}

void CStopwatch::Log(const std::string& label, double seconds) {
  if (!m_log) m_log.reset(std::fopen(fixed_path::kStopwatchLog, "a"));
  if (!m_log) return;
  std::fprintf(m_log.get(), "%s %.6f\n\n", label.c_str(), seconds);
  // Flushing puts each lap in the file even while it stays open.
  m_keepsLogOpen ? void(std::fflush(m_log.get())) : m_log.reset();
}
