#pragma once

#include <functional>

// How far this process's memory rose above its level at the start while the work ran, in MiB: its resident memory
// under Windows, and what it holds allocated under the address sanitizer, which keeps freed blocks resident a while. A
// thread samples it every 2 ms, which sees any block that the work fills.
double PeakMemoryGrowth(const std::function<void()>& work);
