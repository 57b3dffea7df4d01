#include <windows.h>

#include <gmock/gmock.h>

#include "tests/whole/footprint.h"

namespace {

void LoadAndUnload() {
  const HMODULE module = LoadLibrary("Quorvane.ocx");
  ASSERT_TRUE(module);
  FreeLibrary(module);
}

// Each unloading leaves only what the run time cannot give back (see runtime_cleanup.cpp): the record of the thread
// that unloads the module and the list of the keys' destructors, and in the 32-bit build the unwinder's mutex. Wine's
// loader leaves nothing of its own, so the figure is exact.
TEST(Unloading, LeavesOnlyWhatTheRunTimeCannotGiveBack) {
  constexpr int kLoads = 50;
  constexpr int64_t kKept = sizeof(void*) == 8 ? 480 + 8 : 184 + 4 + 20;
  // The first loads fill Wine's caches.
  for (int load = 0; load < 3; ++load) LoadAndUnload();
  // Measured while a footprint lives, as the last one will be.
  Footprint before = MeasureFootprint();
  before = MeasureFootprint();
  for (int load = 0; load < kLoads; ++load) LoadAndUnload();
  const Footprint after = MeasureFootprint();
  EXPECT_LE(after.at(kHeapBytes) - before.at(kHeapBytes), kKept * kLoads);
  for (const char* what : {kTlsIndexes, "handles", "threads"}) EXPECT_EQ(after.at(what), before.at(what)) << what;
}

}  // namespace
