/*
 * Lets exceptions escape in places that have no caller to tell, and checks that each is counted
 * and the last one's text kept.
 */
#include "framework/error.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/thread.h"
#include "framework/window.h"

namespace {

struct FailingPaint : CWnd {
  FailingPaint() {
    BindMessage(WM_PAINT, &FailingPaint::OnPaint);
    // The window must be visible and have an area, or UpdateWindow would send no WM_PAINT.
    Create(nullptr, {.style = WS_POPUP | WS_VISIBLE, .rect = {0, 0, 40, 40}});
  }
  void OnPaint() { throw std::runtime_error("while painting"); }
};

// A guard, a thread and a painting tell nobody; the end of every test looks at what they counted.
TEST(DroppedFailures, AreCountedWhereverNobodyIsTold) {
  EXPECT_FALSE(GuardQuietly([] { throw std::runtime_error("by a guard"); }));
  EXPECT_EQ(TakeDroppedFailures().last, "by a guard");

  // An int is thrown, so failures outside std::exception must count too.
  const UniqueHandle thread = StartThread([] { throw 7; });
  ASSERT_EQ(WaitForSingleObject(thread.get(), 5000), WAIT_OBJECT_0);
  const FailingPaint window;
  UpdateWindow(window.Handle());
  // OnPaint throws before validating anything; an area left invalid would bring WM_PAINT back
  // endlessly.
  EXPECT_FALSE(GetUpdateRect(window.Handle(), nullptr, FALSE)) << "painted again and again";

  const DroppedFailures dropped = TakeDroppedFailures();
  // Thread and painting; the guard's failure was taken above, and taking resets the count.
  EXPECT_EQ(dropped.count, 2);
  EXPECT_EQ(dropped.last, "while painting");
  EXPECT_EQ(TakeDroppedFailures().count, 0);
}

}  // namespace
