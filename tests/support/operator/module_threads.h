// The module's own threads, and holding them as a dead file server or a stuck disk would.
#pragma once

#include <windows.h>

#include <set>
#include <vector>

#include "framework/handle.h"

namespace ui {

// Those that begin inside the module's image.
std::set<DWORD> ModuleThreads();

// Holds the threads until it is destroyed.
class HeldThreads {
 public:
  // kWhereTheyAre is for threads that wait for work, and so hold no lock. A thread at work is held in the module's own
  // code, so that it holds none of the system's. A stop resumes a thread once, in case it was created suspended: a
  // depth of 2 outlasts that.
  enum class Where { kWhereTheyAre, kInOurCode };
  explicit HeldThreads(const std::set<DWORD>& ids, Where where = Where::kWhereTheyAre, int depth = 1);
  HeldThreads(const HeldThreads&) = delete;
  ~HeldThreads() { Release(); }

  size_t Count() const { return m_threads.size(); }
  bool AllAlive() const;
  bool AllEnded() const;
  void Release();

 private:
  std::vector<UniqueHandle> m_threads;
};

}  // namespace ui
