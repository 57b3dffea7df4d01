// Killing a process in the middle of its writing. The victim is a disabled test of the same program.
#pragma once

#include <gtest/gtest.h>

#include <random>

#include "framework/handle.h"

inline constexpr char kVictimVariable[] = "BRINDLECOVE_VICTIM_PATH";
inline constexpr char kVictimEvent[] = "BrindlecoveVictimHasBegun";

inline int WantedKills() {
  const char* const wanted = getenv("BRINDLECOVE_KILLS");
  return wanted ? atoi(wanted) : 4;
}

// The victim calls this when it is ready to write, and gets the path that KillAtRandom was given.
inline std::string BeginAsVictim() {
  const char* const path = getenv(kVictimVariable);
  if (!path) throw std::runtime_error("Only another test may start this one");
  SetEvent(UniqueHandle(OpenEvent(EVENT_MODIFY_STATE, FALSE, kVictimEvent)).get());
  return path;
}

inline void KillAtRandom(const std::string& victimTest, const std::string& path) {
  static std::minstd_rand random;
  const UniqueHandle begun(CreateEvent(nullptr, TRUE, FALSE, kVictimEvent));
  SetEnvironmentVariable(kVictimVariable, path.c_str());
  char program[MAX_PATH];
  GetModuleFileName(nullptr, program, MAX_PATH);
  std::string command = "victim --gtest_also_run_disabled_tests --gtest_brief=1 --gtest_filter=*" + victimTest;
  STARTUPINFO startup{sizeof startup};
  PROCESS_INFORMATION started;
  ASSERT_TRUE(CreateProcess(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
  const UniqueHandle process(started.hProcess), thread(started.hThread);

  EXPECT_EQ(WaitForSingleObject(begun.get(), 120'000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(process.get(), random() % 60), DWORD{WAIT_TIMEOUT});
  TerminateProcess(process.get(), 1);
  WaitForSingleObject(process.get(), INFINITE);
}
