// The message list alone, in a real frame: the thumbnail pane has benchmarks of its own.
#include <gtest/gtest.h>

#include "bench/measure.h"
#include "browser/frame/child_frame.h"
#include "framework/file.h"
#include "framework/text.h"
#include "media/tags/file_tags.h"
#include "media/util/shell.h"
#include "options/options.h"
#include "standins/host/host.h"
#include "tests/support/scratch.h"

namespace {

void WriteTaggedMessages(const ScratchFolder& folder, int count) {
  for (int number = 0; number < count; ++number) {
    const std::string path = folder.Write(Format("%08d.tms", number * 7919 % count), Bytes(3000));
    AppendFileTag(path, kContentKindsTag, BuildContentKindsPayload(number));
    AppendFileTag(path, kMessageInfoTag, BuildMessageInfoPayload({"news", Format("Story %d", number)}));
  }
}

void ReadEachFile(const ScratchFolder& folder) {
  uint8_t block[4096];
  for (CFileFind find(folder / "*"); const auto entry = find.Next();) CFile::Open(folder / entry->name)->Read(block);
}

class Browsing : public testing::Test {
 protected:
  Browsing() {
    g_options.ShowExtraInfo = true;
    window.Create(nullptr, {.style = WS_POPUP | WS_VISIBLE, .rect = {0, 0, 900, 700}});
    frame.CreateFrame(window);
    frame.InitialUpdateFrame();
  }

  void Fill(const ScratchFolder& folder) {
    CUpdateHint hint;
    hint.m_path = folder.Path();
    hint.m_pShellFolder = BindShellFolder(folder.Path());
    list.OnUpdate(HINT_LOCAL_FOLDER, hint);
    list.Repaint();
  }

  standin::Host host;
  CWnd window;
  CQuorvaneChildFrame frame{CTamsoApplication(ComPtr(host.Application()))};
  CQuorvaneView& list = static_cast<CQuorvaneView&>(frame.GetMessageView());
};

TEST_F(Browsing, FillsAndSorts) {
  const ScratchFolder none, some, many;
  WriteTaggedMessages(some, 5000);
  WriteTaggedMessages(many, 20000);
  // By turns, since each costs a few calls to Wine's server for every file, whose answers slow down with the machine.
  // The bare reading's own growth shows how far the machine is from linear.
  const auto [floor, floorMany] = bench::BestOfEach(
      3, [&] { ReadEachFile(some); }, [&] { ReadEachFile(many); });
  // Each listing begins from an empty list, since emptying the rows of the one before is work of its own.
  const auto [filling, fillingMany] = bench::BestOfEach(
      5, [&] { Fill(some); }, [&] { Fill(many); }, [&] { Fill(none); });
  ASSERT_EQ(list.GetItemCount(), 20000);
  Fill(some);
  ASSERT_EQ(list.GetItemText(0, 6), "Story 0");
  const double sorting = bench::BestOf(3, [this] {
    const NMLISTVIEW click{.hdr = {list.Handle(), 0, LVN_COLUMNCLICK}, .iSubItem = 6};
    SendMessage(list.Parent(), WM_NOTIFY, 0, PackParameter(&click));
    list.Repaint();
  });
  ASSERT_EQ(list.GetItemText(2, 6), "Story 10");

  bench::ReportRatio("List 5,000 tagged messages", filling, "enumerating and reading each file", floor, 3);
  bench::ReportRatio("Sort 5,000 rows", sorting, "enumerating and reading each file", floor, 1);
  bench::ReportRatio("List 20,000 tagged messages", fillingMany, "listing 5,000", filling, 4.2);
  bench::ReportRatio("Enumerate and read 20,000 files", floorMany, "5,000", floor, 0);
}

}  // namespace
