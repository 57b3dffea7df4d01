// A large folder that changes while it is shown, through the built module.
#include "bench/measure.h"
#include "framework/file.h"
#include "framework/text.h"
#include "media/tags/file_tags.h"
#include "resources/messages.h"
#include "resources/names.h"
#include "tests/support/operator/module_test.h"

namespace {

class LiveFolders : public ModuleTest {
 protected:
  // Every sixth message waits in New, so that they arrive all over the list.
  LiveFolders() {
    const std::string model = WriteMessage("model.tms");
    WriteMessageInfoTag(model, {"news", "Story"});
    folder.Run(
        "mkdir Shown New Empty; seq 0 5999 | awk '{printf \"%s/%08d.tms\\n\", $1 % 6 ? \"Shown\" : \"New\", $1}' |"
        "xargs -n 500 sh -c 'tee \"$@\" < model.tms > /dev/null' sh");
    OpenBrowser(folder / "Shown");
    AwaitRows(5000);
  }

  // From the start of the work until list and pane have that many messages, painted.
  double SecondsUntil(int count, const std::function<void()>& work) {
    const bench::Timer timer;
    work();
    AwaitRows(count);
    return timer.Seconds();
  }

  void AwaitRows(int count) {
    ui::Await("the rows", [this, count, list = List(), pane = Pane()] {
      return host.Run([&] {
        return ListView_GetItemCount(list) >= count && ListView_GetItemCount(pane) == count && UpdateWindow(list) &&
               UpdateWindow(pane);
      });
    });
  }

  void Show(const std::string& name) {
    ui::Texts path = Tree().SelectedPath();
    path.back() = name;
    Tree().Select(path);
  }
};

TEST_F(LiveFolders, TakeInManyMessagesAtOnce) {
  const double burst = SecondsUntil(6000, [this] { folder.Run("cp New/* Shown"); });
  ui::Texts names;
  for (int number = 0; number < 6000; ++number) names.push_back(Format("%08d.tms", number));
  ui::Texts listed = List().Names();
  std::erase(listed, fixed_path::kThumbnailCache);
  ASSERT_EQ(listed, names);
  ASSERT_EQ(Pane().Names(), names);

  SecondsUntil(0, [this] { Show("Empty"); });
  const double filling = SecondsUntil(6000, [this] { Show("Shown"); });
  const double single = SecondsUntil(6001, [this] { folder.Write("Shown\\00003000a.tms"); });
  bench::ReportRatio("1,000 messages copied into a shown folder of 5,000", burst, "filling all 6,000", filling, 5);
  bench::ReportRatio("One more message", single, "filling all 6,000", filling, 0);
}

// After lost changes the list describes its folder again. The interface is probed all along, as while thumbnails
// arrive, and a slow answer shows that it was held.
class LostChanges : public ModuleTest {
 protected:
  static constexpr int kCount = 20'000, kSizeColumn = 1;

  // The messages of every hundredth place can be changed through a second link, of which the list's watch hears
  // nothing: only the fresh listing sees it.
  LostChanges() {
    const std::string model = WriteMessage("model.tms");
    WriteMessageInfoTag(model, {"news", "Story"});
    folder.Run(
        Format("mkdir Shown Outside; seq 0 %d | awk '{printf \"Shown/%%08d.tms\\n\", $1}' |"
               "xargs -n 500 sh -c 'tee \"$@\" < model.tms > /dev/null' sh;"
               "seq 99 100 %d | awk '{printf \"Shown/%%08d.tms\\n\", $1}' | xargs ln -t Outside",
               kCount - 1, kCount - 1));
    OpenBrowser(folder / "Shown");
    ui::Await("the rows",
              [this, list = List()] { return host.Run([&] { return ListView_GetItemCount(list); }) == kCount; });
  }

  std::string SizeAt(int row) {
    return host.Run([&, list = List()] {
      char text[64] = "";
      ListView_GetItemText(list, row, kSizeColumn, text, sizeof text);
      return std::string(text);
    });
  }

  // Seconds until the condition, tested on the host's thread, holds; and the longest that one answer took.
  std::pair<double, double> AwaitTimingAnswers(const std::function<bool()>& condition) {
    const bench::Timer total;
    double longest = 0;
    for (bool done = false; !done && total.Seconds() < 120; Sleep(done ? 0 : 2)) {
      const bench::Timer answer;
      done = host.Run([&, list = List()] { return UpdateWindow(list), condition(); });
      longest = std::max(longest, answer.Seconds());
    }
    return {total.Seconds(), longest};
  }
};

TEST_F(LostChanges, AreMadeUpForWithoutHoldingTheInterface) {
  const int last = kCount - 1;
  const std::string before = SizeAt(last);
  folder.Run("for file in Outside/*; do head -c 5000 /dev/zero >> $file; done");
  // Notices come in order: once the sentinel has its row, none has come for the changed messages.
  folder.Write("Shown\\sentinel.txt");
  List().IndexOf("sentinel.txt");
  ASSERT_EQ(SizeAt(last), before);

  const HWND list = List();
  host.Run([&] { ui::Ask(list, WM_WATCH_CHANGES_LOST, 0, (folder / "Shown").c_str()); });
  const auto [seconds, longestHold] = AwaitTimingAnswers([&] {
    char text[64] = "";
    ListView_GetItemText(list, last, kSizeColumn, text, sizeof text);
    return text != before;
  });
  for (int number = 99; number < kCount; number += 100)
    EXPECT_NE(List().Row(Format("%08d.tms", number))[kSizeColumn], before) << number;
  EXPECT_EQ(List().Row(Format("%08d.tms", 98))[kSizeColumn], before);

  bench::ReportAmount("20,000 messages listed again: longest hold", longestHold * 1000, "ms", 100);
  bench::ReportAmount("The same, from the loss to the last row", seconds, "s", 0);
}

}  // namespace
