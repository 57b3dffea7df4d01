#include "framework/mailbox.h"

#include <gmock/gmock.h>

#include <chrono>
#include <condition_variable>
#include <thread>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Keeps the item that each wake-up call came with. The calls succeed, but for those whose turn is listed as failing.
struct Receiver {
  std::vector<int> calls;
  std::vector<bool> fails;
  Mailbox<int> box{[this](const int& first) {
    calls.push_back(first);
    return calls.size() > fails.size() || !fails[calls.size() - 1];
  }};

  std::vector<int> TakeAll() {
    const std::deque<int> taken = box.TakeAll();
    return {taken.begin(), taken.end()};
  }
};

TEST(Mailbox, WakesOnceUntilAnsweredAndAgainAfterAFailedCall) {
  Receiver receiver;
  for (const int item : {1, 2, 3}) EXPECT_TRUE(receiver.box.Put(item));
  EXPECT_THAT(receiver.calls, ElementsAre(1)) << "one call stands for a burst";
  EXPECT_THAT(receiver.TakeAll(), ElementsAre(1, 2, 3));
  receiver.box.Wake();
  EXPECT_THAT(receiver.calls, ElementsAre(1)) << "nothing waits";

  receiver.fails = {false, true, true};
  receiver.box.Put(4);
  receiver.box.Put(5);
  EXPECT_THAT(receiver.calls, ElementsAre(1, 4, 4)) << "a lost call is asked for again at the next item";
  receiver.box.Wake();
  receiver.box.Wake();
  EXPECT_THAT(receiver.calls, ElementsAre(1, 4, 4, 4)) << "and by a worker before it rests, until one is made";
  EXPECT_THAT(receiver.TakeAll(), ElementsAre(4, 5));
}

TEST(Mailbox, ATakerOfOneAtATimeRearmsAndAClosedBoxKeepsWhatItHeld) {
  Receiver receiver;
  for (const int item : {1, 2, 3}) receiver.box.Put(item);
  EXPECT_EQ(receiver.box.TakeOne(), 1);
  receiver.box.Put(4);
  receiver.box.Rearm();
  EXPECT_THAT(receiver.calls, ElementsAre(1, 2)) << "items are left";
  for (const int item : {2, 3, 4}) EXPECT_EQ(receiver.box.TakeOne(), item);
  EXPECT_EQ(receiver.box.TakeOne(), std::nullopt);
  receiver.box.Rearm();
  EXPECT_THAT(receiver.calls, ElementsAre(1, 2));

  receiver.fails = {false, false, true};
  receiver.box.Put(5);
  receiver.box.Edit([](std::deque<int>& items) { items.push_front(0); });
  receiver.box.Close();
  EXPECT_FALSE(receiver.box.Put(6));
  receiver.box.Wake();
  EXPECT_THAT(receiver.calls, ElementsAre(1, 2, 5, 0)) << "a closed box wakes nobody";
  EXPECT_THAT(receiver.TakeAll(), ElementsAre(0, 5));
}

// Senders on several threads, and a wake-up call that fails now and then: the receiver, which takes only when woken,
// gets every item, each sender's in order. Their puts wake it: a sender rests only once some of its items have come
// through, and it ends only once the receiver has had everything.
TEST(Mailbox, EveryItemReachesAReceiverThatTakesOnlyWhenWoken) {
  constexpr int kSenders = 4, kItems = 2000;
  constexpr auto kPatience = std::chrono::seconds(20);
  std::mutex lock;
  std::condition_variable woken, progressed;
  int calls = 0, made = 0, answered = 0;
  std::vector<int> next(kSenders, 0);
  bool allReceived = false;
  Mailbox<std::pair<int, int>> box([&](const auto&) {
    const std::scoped_lock guard(lock);
    if (++calls % 3 == 0) return false;
    ++made;
    woken.notify_one();
    return true;
  });

  std::vector<std::jthread> senders;
  for (int sender = 0; sender < kSenders; ++sender) {
    senders.emplace_back([&, sender] {
      for (int item = 0; item < kItems; ++item) box.Put({sender, item});
      std::unique_lock guard(lock);
      EXPECT_TRUE(progressed.wait_for(guard, kPatience, [&] { return next[sender] > 0; })) << "sender " << sender;
      guard.unlock();
      box.Wake();
      guard.lock();
      EXPECT_TRUE(progressed.wait_for(guard, kPatience, [&] { return allReceived; })) << "sender " << sender;
    });
  }
  for (int received = 0; received < kSenders * kItems;) {
    std::unique_lock guard(lock);
    ASSERT_TRUE(woken.wait_for(guard, kPatience, [&] { return made > answered; })) << received << " received";
    answered = made;
    guard.unlock();
    const std::deque<std::pair<int, int>> taken = box.TakeAll();
    guard.lock();
    for (const auto& [sender, item] : taken) {
      EXPECT_EQ(item, next[sender]++);
      ++received;
    }
    allReceived = received == kSenders * kItems;
    progressed.notify_all();
  }
  for (std::jthread& sender : senders) sender.join();
  EXPECT_THAT(box.TakeAll(), IsEmpty());
}

}  // namespace
