#include <windows.h>

#include <gmock/gmock.h>

#include "tests/support/import_patch.h"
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
  if (!kRuntimeCleanedUp) GTEST_SKIP() << kNoRuntimeCleanup;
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

DWORD g_othersIndex = TLS_OUT_OF_INDEXES;

// In the module's place: each index that it clears takes another module's with it, as a newer run time might clear
// one while the module unloads.
BOOL WINAPI ClearingAnother(DWORD index, void* value) {
  if (!value) TlsSetValue(g_othersIndex, nullptr);
  return TlsSetValue(index, value);
}

TEST(Unloading, FreesNoTlsIndexButTheRunTimesOwn) {
  if (!kRuntimeCleanedUp) GTEST_SKIP() << kNoRuntimeCleanup;
  g_othersIndex = TlsAlloc();
  ASSERT_NE(g_othersIndex, TLS_OUT_OF_INDEXES);
  int other = 0;
  TlsSetValue(g_othersIndex, &other);
  const int freeBefore = FreeTlsIndexes();
  const HMODULE module = LoadLibrary("Quorvane.ocx");
  ASSERT_TRUE(module);
  {
    ImportPatch clearing(module, "kernel32.dll", "TlsSetValue", reinterpret_cast<void*>(&ClearingAnother));
    ASSERT_TRUE(clearing.IsApplied());
    clearing.LeaveInPlace();
  }
  FreeLibrary(module);
  ASSERT_FALSE(GetModuleHandle("Quorvane.ocx"));
  EXPECT_EQ(TlsGetValue(g_othersIndex), nullptr) << "the module cleared nothing";
  EXPECT_TRUE(TlsFree(g_othersIndex)) << "the module freed another's index";
  EXPECT_EQ(FreeTlsIndexes(), freeBefore + 1) << "the module's own are free, and the other's";
}

}  // namespace
