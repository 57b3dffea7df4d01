#include "tests/support/dropped_failures.h"

#include <gtest/gtest.h>

#include <utility>

#include "framework/error.h"

namespace {

long g_expected = 0;

// A listener's end comes after the fixture has gone, so what its end and the module's unloading dropped count too.
class DropCheck : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo& test) override {
    const DroppedFailures dropped = TakeDroppedFailures();
    const long expected = std::exchange(g_expected, 0);
    if (dropped.count != expected) {
      ADD_FAILURE_AT(test.file(), test.line()) << dropped.count << " failures were dropped where the test expects "
                                               << expected << "; the last: \"" << dropped.last << "\"";
    }
  }
};

}  // namespace

void ExpectDroppedFailures(long count) { g_expected += count; }

void CheckDroppedFailuresAfterEachTest() {
  // Appended after the printer, whose end of a test comes after ours, so that it shows the failure.
  testing::UnitTest::GetInstance()->listeners().Append(new DropCheck);
}
