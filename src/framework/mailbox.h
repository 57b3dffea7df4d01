// The one way by which a worker thread hands what it produces to the interface thread.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

// Any thread puts items in; the receiving thread takes them out, in the order in which they came. The receiver is told
// by a wake-up call, a posted window message, of which at most one is on its way at a time: the host's queue is
// limited, and a burst must not fill it.
//
// A wake-up is asked for whenever items wait and none is on its way. A post that fails (a full queue, a window that
// has gone) leaves none on its way, so the next Put asks again, and so does the Wake that a worker calls before it
// rests: one lost post never holds results back until the worker ends. The receiver answers a wake-up by taking.
// TakeAll takes everything; a receiver that takes one item at a time calls Rearm when it has had enough, which asks
// for the next wake-up at once if items are left.
//
// A closed box takes nothing more and wakes nobody, but what it holds can still be taken.
template <class Item>
class Mailbox {
 public:
  // Called under the box's lock with the item that has waited longest; true when the call is on its way.
  using WakeUp = std::function<bool(const Item& first)>;

  explicit Mailbox(WakeUp wakeUp) : m_wakeUp(std::move(wakeUp)) {}
  Mailbox(const Mailbox&) = delete;
  Mailbox& operator=(const Mailbox&) = delete;

  // False once the box is closed.
  bool Put(Item item) {
    return Edit([&item](std::deque<Item>& items) { items.push_back(std::move(item)); });
  }
  // Changes what waits as a whole, for a sender that merges or drops items; false once the box is closed.
  template <class Change>
  bool Edit(Change&& change) {
    const std::scoped_lock lock(m_lock);
    if (m_closed) return false;
    change(m_items);
    WakeLocked();
    return true;
  }
  // Asks again for a wake-up that could not be made. True when none is missing now: the box is empty or closed, or a
  // wake-up is on its way.
  bool Wake() {
    const std::scoped_lock lock(m_lock);
    WakeLocked();
    return m_closed || m_items.empty() || m_wakeUpOnItsWay;
  }
  void Close() {
    const std::scoped_lock lock(m_lock);
    m_closed = true;
  }

  // Answers the wake-up.
  std::deque<Item> TakeAll() {
    const std::scoped_lock lock(m_lock);
    m_wakeUpOnItsWay = false;
    return std::exchange(m_items, {});
  }
  std::optional<Item> TakeOne() {
    const std::scoped_lock lock(m_lock);
    if (m_items.empty()) return std::nullopt;
    std::optional<Item> item(std::move(m_items.front()));
    m_items.pop_front();
    return item;
  }
  // Answers the wake-up after TakeOne.
  void Rearm() {
    const std::scoped_lock lock(m_lock);
    m_wakeUpOnItsWay = false;
    WakeLocked();
  }

 private:
  void WakeLocked() {
    if (!m_wakeUpOnItsWay && !m_closed && !m_items.empty()) m_wakeUpOnItsWay = m_wakeUp(m_items.front());
  }

  const WakeUp m_wakeUp;
  std::mutex m_lock;
  std::deque<Item> m_items;
  bool m_wakeUpOnItsWay = false;
  bool m_closed = false;
};
