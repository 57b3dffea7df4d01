// A large folder that changes while it is shown, through the built module.
#include "bench/measure.h"
#include "framework/file.h"
#include "framework/text.h"
#include "media/tags/file_tags.h"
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

}  // namespace
