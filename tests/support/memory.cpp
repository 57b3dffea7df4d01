#include "tests/support/memory.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <thread>

namespace {

size_t ResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.WorkingSetSize;
}

}  // namespace

double PeakMemoryGrowth(const std::function<void()>& work) {
  const size_t start = ResidentBytes();
  size_t peak = start;
  {
    const std::jthread sampler([&peak](std::stop_token stop) {
      for (; !stop.stop_requested(); Sleep(2)) peak = std::max(peak, ResidentBytes());
    });
    work();
  }
  return static_cast<double>(std::max(peak, ResidentBytes()) - start) / (1 << 20);
}
