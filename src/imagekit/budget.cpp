#include "imagekit/budget.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include "imagekit/image.h"

namespace imagekit {

// A load's account, inside those of the loads around it on its thread. Guarded by the pool's lock. The pool counts
// what the outermost open accounts hold; an inner load that ends leaves what it holds to the load around it.
struct LoadAccount {
  std::shared_ptr<LoadAccount> outer;
  uint64_t limit = 0;
  uint64_t held = 0;
  uint64_t peak = 0;
  bool open = true;
};

namespace {

// How often a thread that waits for its turn looks at its stop flag.
constexpr auto kStopPoll = std::chrono::milliseconds(20);

struct Pool {
  std::mutex mutex;
  std::condition_variable turnFreed;
  bool turnTaken = false;
  uint64_t held = 0;
  uint64_t peak = 0;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

thread_local const std::shared_ptr<LoadAccount>* t_innermost = nullptr;
thread_local const std::atomic<bool>* t_stop = nullptr;

bool Stopped() noexcept { return t_stop && t_stop->load(std::memory_order_relaxed); }

const LoadAccount& Outermost(const LoadAccount& account) { return account.outer ? Outermost(*account.outer) : account; }

// Under the pool's lock: to every open account of the chain and to the pool, or to none of them.
Status Add(LoadAccount& account, uint64_t more) {
  Pool& pool = ThePool();
  if (!Outermost(account).open) return kOk;
  for (const LoadAccount* a = &account; a; a = a->outer.get()) {
    if (a->open && more > a->limit - std::min(a->limit, a->held)) return kNoMemory;
  }
  if (more > LargestBlock() - std::min<uint64_t>(LargestBlock(), pool.held)) return kNoMemory;
  for (LoadAccount* a = &account; a; a = a->outer.get()) {
    if (!a->open) continue;
    a->held += more;
    a->peak = std::max(a->peak, a->held);
  }
  pool.held += more;
  pool.peak = std::max(pool.peak, pool.held);
  return kOk;
}

// Under the pool's lock.
void Subtract(LoadAccount& account, uint64_t less) {
  if (!Outermost(account).open) return;
  for (LoadAccount* a = &account; a; a = a->outer.get()) {
    if (a->open) a->held -= std::min(a->held, less);
  }
  ThePool().held -= std::min(ThePool().held, less);
}

// To this thread's load. The account charged is null outside every load.
Status ChargeHere(uint64_t more, std::shared_ptr<LoadAccount>& charged) noexcept {
  if (!t_innermost) return kOk;
  if (Stopped()) return kCancelled;
  const std::lock_guard lock(ThePool().mutex);
  if (const Status status = Add(**t_innermost, more); status != kOk) return status;
  charged = *t_innermost;
  return kOk;
}

void Uncharge(const std::shared_ptr<LoadAccount>& account, uint64_t less) noexcept {
  if (!account || less == 0) return;
  const std::lock_guard lock(ThePool().mutex);
  Subtract(*account, less);
}

}  // namespace

size_t ReducedLoadLimit() noexcept { return LargestBlock() / 5; }

// The account is made first, so that nothing can fail once the turn is taken.
LoadBudget::LoadBudget(size_t limit) : m_account(std::make_shared<LoadAccount>()) {
  m_account->outer = t_innermost ? *t_innermost : nullptr;
  m_account->limit = limit;
  if (t_stop && !t_innermost) {
    Pool& pool = ThePool();
    std::unique_lock lock(pool.mutex);
    for (;; pool.turnFreed.wait_for(lock, kStopPoll)) {
      Require(!Stopped(), kCancelled);
      if (!pool.turnTaken) break;
    }
    pool.turnTaken = m_turn = true;
  }
  m_outerSlot = std::exchange(t_innermost, &m_account);
}

LoadBudget::~LoadBudget() {
  Pool& pool = ThePool();
  {
    const std::lock_guard lock(pool.mutex);
    // What an outermost load still holds is its caller's now, and no longer counts.
    if (!m_account->outer) pool.held -= std::min(pool.held, m_account->held);
    m_account->open = false;
    if (m_turn) pool.turnTaken = false;
  }
  if (m_turn) pool.turnFreed.notify_all();
  t_innermost = m_outerSlot;
}

uint64_t LoadBudget::Peak() const noexcept {
  const std::lock_guard lock(ThePool().mutex);
  return m_account->peak;
}

Charge::Charge(uint64_t bytes) { Resize(bytes); }

Charge::Charge(const Charge& other) : Charge(other.m_bytes) {}

Charge::Charge(Charge&& other) noexcept : m_account(std::move(other.m_account)), m_bytes(other.m_bytes) {
  other.m_bytes = 0;
}

Charge& Charge::operator=(Charge other) noexcept {
  Swap(other);
  return *this;
}

Charge::~Charge() { Reset(); }

void Charge::Swap(Charge& other) noexcept {
  std::swap(m_account, other.m_account);
  std::swap(m_bytes, other.m_bytes);
}

void Charge::Resize(uint64_t bytes) {
  if (!TryResize(bytes)) throw Error(Stopped() ? kCancelled : kNoMemory);
}

// A charge made outside every load, or whose load has ended, stays outside: it only keeps its count.
bool Charge::TryResize(uint64_t bytes) noexcept {
  if (bytes <= m_bytes) {
    Uncharge(m_account, m_bytes - bytes);
    m_bytes = bytes;
    return true;
  }
  if (m_bytes > 0 && !m_account) {
    m_bytes = bytes;
    return true;
  }
  if (m_account) {
    if (LoadStopped()) return false;
    const std::lock_guard lock(ThePool().mutex);
    if (Add(*m_account, bytes - m_bytes) != kOk) return false;
  } else if (ChargeHere(bytes, m_account) != kOk) {
    return false;
  }
  m_bytes = bytes;
  return true;
}

void Charge::Reset() noexcept {
  Uncharge(m_account, m_bytes);
  m_account.reset();
  m_bytes = 0;
}

namespace {

// Ahead of each block of the C libraries lies its charge, in as many bytes as keep the block aligned as malloc's.
constexpr size_t kHeaderBytes =
    (sizeof(Charge) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

void* BlockAfter(void* memory) { return static_cast<uint8_t*>(memory) + kHeaderBytes; }
void* MemoryOf(void* block) { return static_cast<uint8_t*>(block) - kHeaderBytes; }
Charge& ChargeOf(void* block) { return *std::launder(static_cast<Charge*>(MemoryOf(block))); }

}  // namespace

void* ChargedMalloc(size_t bytes) noexcept {
  Charge charge;
  if (bytes > SIZE_MAX - kHeaderBytes || !charge.TryResize(bytes)) return nullptr;
  void* const memory = std::malloc(kHeaderBytes + bytes);
  if (!memory) return nullptr;
  new (memory) Charge(std::move(charge));
  return BlockAfter(memory);
}

// A block grows only once its growth is charged, and its charge shrinks only once it has shrunk. The charge moves out
// while realloc moves the block, since it may not be copied byte by byte.
void* ChargedRealloc(void* block, size_t bytes) noexcept {
  if (!block) return ChargedMalloc(bytes);
  if (bytes > SIZE_MAX - kHeaderBytes) return nullptr;
  Charge& charge = ChargeOf(block);
  const uint64_t before = charge.Bytes();
  if (bytes > before && !charge.TryResize(bytes)) return nullptr;
  Charge moved = std::move(charge);
  charge.~Charge();
  void* const memory = std::realloc(MemoryOf(block), kHeaderBytes + bytes);
  if (!memory) {
    (void)moved.TryResize(before);
    new (MemoryOf(block)) Charge(std::move(moved));
    return nullptr;
  }
  (void)moved.TryResize(bytes);
  new (memory) Charge(std::move(moved));
  return BlockAfter(memory);
}

void ChargedFree(void* block) noexcept {
  if (!block) return;
  ChargeOf(block).~Charge();
  std::free(MemoryOf(block));
}

BackgroundLoads::BackgroundLoads(const std::atomic<bool>& stop) noexcept : m_outer(t_stop) { t_stop = &stop; }

BackgroundLoads::~BackgroundLoads() { t_stop = m_outer; }

bool LoadStopped() noexcept { return t_innermost && Stopped(); }

void BreakOffIfStopped() { Require(!LoadStopped(), kCancelled); }

PoolFigures GetPoolFigures() noexcept {
  Pool& pool = ThePool();
  const std::lock_guard lock(pool.mutex);
  return {pool.held, pool.peak};
}

void ResetPoolPeak() noexcept {
  Pool& pool = ThePool();
  const std::lock_guard lock(pool.mutex);
  pool.peak = pool.held;
}

}  // namespace imagekit
