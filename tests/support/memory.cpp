/*
 * Runs the work while a second thread keeps the highest memory reading, and gives the rise over
 * the first one in MiB.
 */
#include "tests/support/memory.h"

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sanitizer/allocator_interface.h>
#endif

namespace {

size_t MemoryInUse() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.WorkingSetSize;
#else
  return __sanitizer_get_current_allocated_bytes();
#endif
}

}  // namespace

double PeakMemoryGrowth(const std::function<void()>& work) {
  const size_t start = MemoryInUse();
  size_t peak = start;
  {
    // The destructor asks for the stop and joins, so peak has no other writer when it is read
    // below.
    const std::jthread sampler([&peak](std::stop_token stop) {
      for (; !stop.stop_requested(); std::this_thread::sleep_for(std::chrono::milliseconds(2)))
        peak = std::max(peak, MemoryInUse());
    });
    work();
  }
  // Since peak began at start, the unsigned difference cannot wrap.
  return static_cast<double>(std::max(peak, MemoryInUse()) - start) / (1 << 20);
}
