// What loading a picture may cost. Each load has an account with a limit, and everything that it holds at once is
// charged to it before the memory is taken: its picture blocks, the file held whole, reduction buffers, conversion
// copies and the C libraries' own work space. The loads of the whole process together are charged to one pool of
// LargestBlock(). A charge beyond either fails the load with kNoMemory, so no file can take more of the 2 GiB that
// we share with the host than that, whatever it declares.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/bytes.h"

namespace imagekit {

struct LoadAccount;

// What a load on its way into a small box may hold: a fifth of LargestBlock(), 64 MiB.
size_t ReducedLoadLimit() noexcept;

// This thread's account for one load while it lives. A load inside another has an account of its own whose charges
// count against the outer one's limit too. On a thread of background loads an outer load waits for its turn first,
// since those go one at a time in the process; it raises Error(kCancelled) should the thread be stopped meanwhile.
// Other loads never wait: they share the pool with whatever a background load holds.
class LoadBudget {
 public:
  explicit LoadBudget(size_t limit);
  LoadBudget(const LoadBudget&) = delete;
  LoadBudget& operator=(const LoadBudget&) = delete;
  ~LoadBudget();

  // The most that this load has held at once so far.
  uint64_t Peak() const noexcept;

 private:
  std::shared_ptr<LoadAccount> m_account;
  const std::shared_ptr<LoadAccount>* m_outerSlot = nullptr;
  bool m_turn = false;
};

// Bytes charged to the load that runs on this thread, for as long as the charge lives or the load lasts, whichever
// ends first. Outside any load a charge costs nothing. A copy charges the same again to the copying thread's load.
class Charge {
 public:
  Charge() noexcept = default;
  // Raises Error(kNoMemory) beyond the load's limit or the pool, and Error(kCancelled) once the load is stopped.
  explicit Charge(uint64_t bytes);
  Charge(const Charge& other);
  Charge(Charge&& other) noexcept;
  Charge& operator=(Charge other) noexcept;
  ~Charge();

  uint64_t Bytes() const noexcept { return m_bytes; }
  // To `bytes` in all. On failure the charge stays as it was.
  void Resize(uint64_t bytes);
  [[nodiscard]] bool TryResize(uint64_t bytes) noexcept;
  void Reset() noexcept;

  // Charges tell nothing about what they are charged for.
  bool operator==(const Charge&) const noexcept { return true; }

 private:
  void Swap(Charge& other) noexcept;

  std::shared_ptr<LoadAccount> m_account;
  uint64_t m_bytes = 0;
};

// For the C libraries' allocation hooks: a block charged like a Charge, which may be freed on any thread. Null when
// the charge or the allocation fails; these never raise. ChargedRealloc keeps the old block when it fails.
void* ChargedMalloc(size_t bytes) noexcept;
void* ChargedRealloc(void* block, size_t bytes) noexcept;
void ChargedFree(void* block) noexcept;

// A block of bytes with its charge, such as a file held whole.
class HeldBytes {
 public:
  HeldBytes() = default;
  // Zeros, charged before they are allocated.
  explicit HeldBytes(size_t size) : m_charge(size), m_bytes(size) {}

  size_t size() const { return m_bytes.size(); }
  bool empty() const { return m_bytes.empty(); }
  const uint8_t* data() const { return m_bytes.data(); }
  uint8_t* data() { return m_bytes.data(); }
  const uint8_t& operator[](size_t i) const { return m_bytes[i]; }
  uint8_t& operator[](size_t i) { return m_bytes[i]; }
  auto begin() const { return m_bytes.begin(); }
  auto end() const { return m_bytes.end(); }
  operator ByteSpan() const { return m_bytes; }
  std::span<uint8_t> Span() { return m_bytes; }

  // The bytes leave their charge behind.
  ::Bytes Take() && { return std::move(m_bytes); }

 private:
  Charge m_charge;
  ::Bytes m_bytes;
};

// Makes this thread's loads background ones while it lives: they take turns with those of other such threads, and
// break off with kCancelled once `stop` is set.
class BackgroundLoads {
 public:
  explicit BackgroundLoads(const std::atomic<bool>& stop) noexcept;
  BackgroundLoads(const BackgroundLoads&) = delete;
  BackgroundLoads& operator=(const BackgroundLoads&) = delete;
  ~BackgroundLoads();

 private:
  const std::atomic<bool>* m_outer;
};

// Whether this thread's loads are to break off: for a C library's progress callback, which returns a failure.
bool LoadStopped() noexcept;
// For a decoder's loop: raises Error(kCancelled) when they are.
void BreakOffIfStopped();

// What all loads hold now, and the most that they held at once since the last reset. For tests and measurements.
struct PoolFigures {
  uint64_t held = 0;
  uint64_t peak = 0;
};
PoolFigures GetPoolFigures() noexcept;
void ResetPoolPeak() noexcept;

}  // namespace imagekit
