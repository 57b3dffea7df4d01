#pragma once

#include <chrono>
#include <string>

// Times steps of the work into the one log that the module keeps.
class CStopwatch {
 public:
  void Start(bool deleteLog = false);
  // The seconds since the start. They are logged when there is a label.
  double Lap(const std::string& label, bool restart);

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point m_start = Clock::now();
};
