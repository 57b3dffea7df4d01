/*
 * Times the Find dialog's search through 10,000 empty messages against a plain recursive walk that
 * fills the same list, then measures how soon Stop ends a search. Everything runs inside the
 * dialog's own Run, with a second thread only for the click on Stop.
 */
#include <gtest/gtest.h>

#include <thread>

#include "bench/measure.h"
#include "tests/browser/dialogs/find_dialog_driver.h"
#include "tests/support/scratch.h"

namespace {

void WalkAndInsert(const std::string& folder, CListCtrl& list) {
  for (CFileFind find(folder + "\\*"); const auto entry = find.Next();) {
    const std::string path = folder + '\\' + entry->name;
    if (entry->status.IsFolder())
      WalkAndInsert(path, list);
    else
      list.AppendItem({path, "10/28/1999 12:58 PM"});
  }
}

// From a click on Stop in the middle of a search to the end of that search.
double SecondsToStop(FindDialogDriver& find, double clickAfter) {
  // The other thread resets this timer at the click, and it is read only after the join, so the
  // two threads never use it at once.
  bench::Timer sinceClick;
  std::thread click([&] {
    std::this_thread::sleep_for(std::chrono::duration<double>(clickAfter));
    sinceClick = {};
    // Posted, so the clicking thread does not wait for the search to take it.
    find.dialog.Post(WM_COMMAND, IDC_STOP);
  });
  find.Press(IDC_FIND_GO);
  click.join();
  return sinceClick.Seconds();
}

}  // namespace

TEST(FindMessages, TenThousandIn500Folders) {
  const ScratchFolder folder;
  folder.Run("mkdir $(seq 500) && for f in $(seq 500); do for m in $(seq 20); do : >$f/$m.tms; done; done");
  FindDialogDriver find(folder.Path());
  find.Run([&] {
    find.dialog.Show();
    // Best of three by turns. Each empties the list first, as Go does.
    const auto [seconds, bare] = bench::BestOfEach(
        3, [&] { find.Press(IDC_FIND_GO); },
        [&] {
          find.List().DeleteAllItems();
          const RedrawLock lock(find.List());
          WalkAndInsert(folder.Path(), find.List());
        });
    // The last turn above was the bare walk, so the search runs once more to have its own rows
    // counted.
    find.Press(IDC_FIND_GO);
    EXPECT_EQ(find.List().GetItemCount(), 10'000);
    bench::ReportRatio("Find 10,000 messages in 500 folders", seconds, "a bare walk and unpainted rows", bare, 1.5);

    // A single run, since a second would find the list already empty.
    const double emptying = bench::BestOf(1, [&] { find.List().DeleteAllItems(); });
    bench::ReportAmount("Find messages: emptying the list of 10,000", 1000 * emptying, "ms", 0);
    bench::ReportAmount("Find messages: Stop answers in", 1000 * SecondsToStop(find, seconds / 4), "ms", 100);
    // Fewer rows than a full search finds show that the click, a quarter of the way in, did cut it
    // short.
    EXPECT_LT(find.List().GetItemCount(), 10'000);
  });
}
