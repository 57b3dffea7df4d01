// The folder tree on its own, outside a browser.
#include <gtest/gtest.h>

#include "browser/tree/left_view.h"
#include "options/options.h"
#include "standins/host/host.h"
#include "tests/support/absent_frame.h"
#include "tests/support/scratch.h"

namespace {

class FolderTree : public testing::Test {
 protected:
  FolderTree() {
    // The connections come first, so that the tree finds them when it fills itself in
    // OnInitialUpdate.
    g_options.AddConnection({"Store", "10.0.0.7", kTavrixType});
    g_options.AddConnection({"Machine", "10.0.0.5", kOrrelanType});
    parent.Create(nullptr, {.style = WS_POPUP});
    tree.CreateTree(parent);
    tree.OnInitialUpdate();
    tree.SetReady();
  }
  // The options are global and would carry the connections into the next test.
  ~FolderTree() override { g_options.RemoveAllConnections(); }

  standin::Host host;
  AbsentFrame frame;  // the tree asks its frame for nothing while it shows local folders
  // Members are built in this order and destroyed in reverse: the document needs host and frame,
  // and the tree refers to the document and goes before its parent window.
  CQuorvaneDoc document{CTamsoApplication(ComPtr(host.Application())), frame};
  CWnd parent;
  CQuorvaneLeftView tree{document};
};

TEST_F(FolderTree, FindsANodeByItsPathCaseIncluded) {
  const ScratchFolder folder;
  folder.Write(R"(Data\Msgs\a.tms)");
  tree.SelectFolder(folder / R"(Data\Msgs)");
  const HTREEITEM msgs = tree.ShownItem();
  ASSERT_TRUE(msgs);
  EXPECT_EQ(tree.FindNodeByPath(folder / R"(Data\Msgs)"), msgs);
  // A closing backslash makes no difference.
  EXPECT_EQ(tree.FindNodeByPath(folder / R"(Data\Msgs\)"), msgs);
  // One path differs in case only, one names no folder, and one names a file, which has no node.
  for (const std::string& path : {folder / R"(data\Msgs)", folder / R"(Data\Gone)", folder / R"(Data\Msgs\a.tms)"})
    EXPECT_FALSE(tree.FindNodeByPath(path)) << path;

  const HTREEITEM store = tree.FindNodeByPath("Store");
  ASSERT_TRUE(store);
  const HTREEITEM news = tree.AddTavrixFolder(store, "News", {});
  const HTREEITEM today = tree.AddTavrixFolder(news, "Today", {});
  EXPECT_EQ(tree.FindNodeByPath(tree.GetNodePath(today)), today);
  // Below a connection the parts are joined by a slash, not a backslash.
  EXPECT_EQ(tree.FindNodeByPath("Store/News"), news);
  EXPECT_TRUE(tree.FindNodeByPath("Machine"));
  EXPECT_FALSE(tree.FindNodeByPath("machine"));
}

}  // namespace
