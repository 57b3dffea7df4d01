#pragma once

#include <functional>

// How far this process's resident memory rose above its level at the start while the work ran, in MiB. A thread
// samples it every 2 ms, which sees any block that the work fills.
double PeakMemoryGrowth(const std::function<void()>& work);
