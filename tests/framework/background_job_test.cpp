/*
 * Starts jobs on behalf of a window and checks that it is told of their end by message, both when
 * posts fail and when the work throws.
 */
#include "framework/background_job.h"

#include <gmock/gmock.h>

#include "framework/window.h"
#include "tests/support/dropped_failures.h"
#include "tests/support/failing_posts.h"
#include "tests/support/waiting.h"

using testing::ElementsAre;

namespace {

constexpr UINT kJobEnded = WM_APP + 7;

// Takes the job's result when told, as a view does.
class Receiver : public CWnd {
 public:
  Receiver() {
    BindMessage(kJobEnded, &Receiver::OnJobEnded);
    Create(nullptr, {.style = WS_POPUP});
  }

  void Start(BackgroundJob<int>::Work work) { job.emplace(Handle(), kJobEnded, std::move(work)); }
  bool Told() {
    return WaitUntil([&] { return !results.empty(); });
  }

  std::optional<BackgroundJob<int>> job;
  std::vector<std::optional<int>> results;

 private:
  void OnJobEnded(WPARAM number) {
    // The message's number tells which job sent it, so a late message from a replaced job is not
    // taken for the present one's.
    if (job && job->Sent(number)) results.push_back(job->Take());
  }
};

TEST(BackgroundJob, AResultWhosePostFailedIsAnnouncedAgain) {
  Receiver receiver;
  // The first three posts fail, so the result has to arrive by a later one, and once only.
  const FailingPosts failing(kJobEnded, 3);
  receiver.Start([](const std::atomic<bool>&) { return 7; });
  ASSERT_TRUE(receiver.Told());
  EXPECT_THAT(receiver.results, ElementsAre(7));
  EXPECT_EQ(failing.Failed(), 3);
}

TEST(BackgroundJob, WorkThatRaisesEndsAsAJobWithoutAResult) {
  ExpectDroppedFailures(1);
  Receiver receiver;
  receiver.Start([](const std::atomic<bool>&) -> int { throw std::runtime_error("the folder cannot be read"); });
  ASSERT_TRUE(receiver.Told());
  // The window is still told, with an empty result in place of a number.
  EXPECT_THAT(receiver.results, ElementsAre(std::nullopt));
}

}  // namespace
