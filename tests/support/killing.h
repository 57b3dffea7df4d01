// Killing a process in the middle of its writing. The victim is a disabled test of the same program, which marks each
// write that it makes, so that the killer can tell where a kill landed.
#pragma once

#include <windows.h>

#include <functional>
#include <random>
#include <string>

#include "framework/handle.h"

// BRINDLECOVE_KILLS asks for a longer run, and BRINDLECOVE_KILL_SEED repeats the moments of an earlier one.
int WantedKills();

struct VictimRecord;

// The victim's side. It makes its writes, each through Writes, until it is killed.
class Victim {
 public:
  // Gets the path that the killer was given.
  Victim();
  Victim(const Victim&) = delete;
  Victim& operator=(const Victim&) = delete;
  ~Victim();

  const std::string& Path() const { return m_path; }
  bool Writes(const std::function<bool()>& write);
  // After each round of writes; the killer measures a round by the first victim's.
  void EndRound();

 private:
  std::string m_path;
  UniqueHandle m_mapping, m_begun;
  VictimRecord* m_record;
};

// Kills victims at moments spread over a round of their writes, for which the first victim is timed and then killed
// too. Each run has a seed of its own, which it prints.
class Killer {
 public:
  explicit Killer(std::string victimTest);
  Killer(const Killer&) = delete;
  Killer& operator=(const Killer&) = delete;
  ~Killer();

  // Starts a victim on the path and kills it. Whether the kill landed in the middle of a write.
  bool KillAtRandom(const std::string& path);
  // For the failures of the test that uses it.
  std::string Seed() const;

 private:
  struct Started;
  Started Start(const std::string& path);
  double TimeRound(const std::string& path);

  std::string m_victimTest;
  unsigned m_seed;
  std::mt19937 m_random;
  UniqueHandle m_mapping, m_begun;
  VictimRecord* m_record;
  double m_round = 0;  // seconds
};
