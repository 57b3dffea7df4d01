// From the tree's hint to the painted list. The machine answers from memory, so its disk is not measured.
#include <gtest/gtest.h>

#include "bench/measure.h"
#include "browser/frame/child_frame.h"
#include "framework/text.h"
#include "standins/host/host.h"
#include "standins/machine/machine.h"
#include "tests/support/scratch.h"

namespace {

class MachineView : public testing::Test {
 protected:
  MachineView() {
    drives.Write("D/.0000");
    window.Create(nullptr, {.style = WS_POPUP | WS_VISIBLE, .rect = {0, 0, 900, 700}});
    frame.CreateFrame(window);
    frame.InitialUpdateFrame();
    frame.ShowOrrelanView();
  }

  void ServeMessages(int count) {
    std::string listing, descriptions;
    for (int i = 0; i < count; ++i) {
      // 7919 is prime and divides neither count used here, so the numbers come out of order with
      // none repeated: 0, 919, 838 and so on for 1,000 entries.
      const int number = i * 7919 % count;
      listing += Format("-rw-r--r-- 1 op op 3000 Mar 04  2003 .%04d\r\n", number);
      descriptions += Format(".%04d            702Story %d\r\n", number, number);
    }
    // Both texts are local and the handlers answer after this function has returned, so each
    // handler holds a copy.
    machine.On("LIST", [listing](MachineConnection& client) { client.Deliver(listing); });
    machine.On("NLST", [descriptions](MachineConnection& client) { client.Deliver(descriptions); });
  }

  double SecondsToShow(int count) {
    ServeMessages(count);
    const TreeNodeInfo connection{.kind = NodeKind::kGraphicsMachine, .address = MachineSetup().address};
    CUpdateHint hint;
    hint.m_remotePath = "D/";
    hint.m_pNode = &connection;
    auto& list = static_cast<CQuorvaneOrrelanView&>(frame.GetRightListView());
    const double seconds = bench::BestOf(3, [&] {
      list.OnUpdate(HINT_FTP_FOLDER, hint);
      list.Repaint();
    });
    // The last of 1,000 entries sent is .0081, so row 999 reads Story 999 only if the listing was
    // sorted and its descriptions matched.
    EXPECT_EQ(list.GetItemText(count - 1, 2), Format("Story %d", count - 1));
    return seconds;
  }

  // The machine is built from the folder's path and the frame from the host's application, so
  // their order matters.
  const ScratchFolder drives;
  StandInMachine machine{{.folder = drives.Path()}};
  standin::Host host;
  CWnd window;
  CQuorvaneChildFrame frame{CTamsoApplication(ComPtr(host.Application()))};
};

TEST_F(MachineView, ShowsALongListing) {
  // Linear work would give a ratio of 5 and quadratic work 25, so 6 leaves little room above
  // linear.
  const double few = SecondsToShow(1000);
  bench::ReportRatio("Show a machine folder of 5,000 entries", SecondsToShow(5000), "one of 1,000", few, 6);
}

}  // namespace
