#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "framework/handle.h"

// Times steps of the work into the one log that the module keeps.
class CStopwatch {
 public:
  void Start(bool deleteLog = false);
  // The seconds since the start. They are logged when there is a label.
  double Lap(const std::string& label, bool restart);
  // For a long run of laps: opening the log takes longer than most steps that are timed.
  void KeepLogOpen(bool keep);

 private:
  void Log(const std::string& label, double seconds);

  using Clock = std::chrono::steady_clock;
  Clock::time_point m_start = Clock::now();
  Unique<FILE*, std::fclose> m_log;
  bool m_keepsLogOpen = false;
};
