#include "framework/error.h"
#include "framework/file.h"
#include "media/tags/file_tags.h"
#include "standins/samples/machine/machine_files.h"
#include "tests/support/operator/module_test.h"

using namespace testing;

namespace {

class MessageList : public ModuleTest {
 protected:
  std::string WriteTagged(const std::string& name, uint32_t flags, const std::string& description) {
    const std::string path = WriteMessage(name);
    AppendFileTag(path, kContentKindsTag, BuildContentKindsPayload(flags));
    WriteMessageInfoTag(path, {.keyWords = "words", .description = description});
    return path;
  }

  ui::Texts EnabledFor(const ui::Texts& names) {
    List().OpenMenu(names);
    const ui::Texts enabled = ui::EnabledMenuItems();
    ui::CloseMenu();
    return enabled;
  }
};

TEST_F(MessageList, ShowsWhatEachFileSaysOfItself) {
  WriteTagged("news.tms", kClipContent, "Opening");
  folder.Run("mkdir Sub; truncate -s 3000000000 long.dat; touch -d '2045-03-04 15:06' long.dat");
  folder.Write(".0001", machine_files::Build(machine_files::Message{"From the machine", "keys"}));
  folder.Write(".0002", machine_files::Build(machine_files::Picture{.width = 1, .height = 1, .pixels = Bytes(4)}));
  const Bytes whole = ReadBytes(WriteTagged("cut.tms", kMixContent, "Lost"));
  const Bytes cut(whole.begin(), whole.end() - 9);
  folder.Write("cut.tms", cut);
  const UniqueHandle lock(CreateFile(WriteTagged("locked.tms", kMixContent, "Hidden").c_str(), GENERIC_READ, 0, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
  OpenBrowser();

  List().WaitForNames({"Sub", ".0001", ".0002", "cut.tms", "locked.tms", "long.dat", "news.tms"});
  EXPECT_THAT(List().Row("Sub"), ElementsAre("Sub", " ", "File Folder", _, "", "", "", ""));
  EXPECT_THAT(List().Row("news.tms"), ElementsAre(_, "1 KB", _, _, "X", "", "Opening", "words"));
  EXPECT_THAT(List().Row("long.dat"), ElementsAre(_, "2,929,688 KB", _, "03/04/2045 03:06 PM", "", "", "", ""));
  EXPECT_THAT(List().Row(".0001"), ElementsAre(_, _, _, _, "", "", "From the machine", "keys"));
  for (const char* name : {".0002", "cut.tms", "locked.tms"})
    EXPECT_THAT(List().Row(name), ElementsAre(name, "1 KB", _, _, "", "", "", ""));
  EXPECT_EQ(ReadBytes(folder / "cut.tms"), cut);
}

TEST_F(MessageList, ReadsNoTagsUnlessAsked) {
  WriteTagged("news.tms", kClipContent, "Opening");
  standin::WriteSetting("ShowExtraInfo", 0);
  OpenBrowser();
  EXPECT_THAT(List().Row("news.tms"), ElementsAre(_, "1 KB", _, _, "", "", "", ""));
}

TEST_F(MessageList, EachHeaderClickSortsOnce) {
  WriteTagged("a.tms", 0, "third");
  WriteTagged("B.tms", kClipContent, "Second");
  WriteTagged("c.tms", kMixContent, "first");
  folder.Run("mkdir z; truncate -s 5000 a.dat");
  OpenBrowser();
  List().Select({"B.tms"});

  const std::pair<const char*, ui::Texts> clicks[] = {
      {"Name", {"c.tms", "B.tms", "a.tms", "a.dat", "z"}},
      {"Name", {"z", "a.dat", "a.tms", "B.tms", "c.tms"}},
      {"Mix", {"z", "c.tms", "a.dat", "a.tms", "B.tms"}},
      {"Clip", {"z", "B.tms", "c.tms", "a.dat", "a.tms"}},
      {"Description", {"z", "a.dat", "c.tms", "B.tms", "a.tms"}},
      {"Description", {"a.tms", "B.tms", "c.tms", "a.dat", "z"}},
  };
  for (const auto& [header, order] : clicks) {
    List().ClickHeader(header);
    List().WaitForNames(order);
  }
  EXPECT_THAT(List().Selection(), ElementsAre("B.tms"));
  List().ClickHeader("Size");
  ui::Await("the largest file last", [this] { return List().Names().back() == "a.dat"; });
}

TEST_F(MessageList, ADoubleClickOpensFoldersAndMessages) {
  const std::string path = WriteMessage("Msgs\\news.tms");
  folder.Write("Msgs\\.0001", machine_files::Build(machine_files::Message{}));
  OpenBrowser();
  List().DoubleClick("Msgs");
  List().DoubleClick("news.tms");
  ui::Await("the message", [&] { return host.CurrentMessage() == path; });
  EXPECT_EQ(Tree().SelectedText(), "Msgs");

  List().DoubleClick(".0001");
  WaitForCall("Application.ReadOrrelan");
  EXPECT_THAT(host.Calls("Application.ReadOrrelan"), ElementsAre(EndsWith('"' + folder / "MACHINE" + "\")")));

  host.MakeFailing("Application.Open");
  List().DoubleClick("news.tms");
  EXPECT_EQ(ui::AnswerMessageBox(), "Application.Open failed");
  // A host without the member says only "Member not found", so the box names it.
  host.RestoreMembers();
  host.MakeMissing("Application.Open");
  List().DoubleClick("news.tms");
  EXPECT_EQ(ui::AnswerMessageBox(), "Open: " + SystemErrorText(DISP_E_MEMBERNOTFOUND));
}

TEST_F(MessageList, TheMenuFollowsTheSelection) {
  WriteMessage("b.tms");
  folder.Write("a.jpg");
  folder.Write("c.avi");
  folder.Write("Sub\\x");
  folder.Write(".0001", machine_files::Build(machine_files::Message{}));
  OpenBrowser();
  const char* const date = "Set File Date To Created Date";
  EXPECT_THAT(EnabledFor({}), ElementsAre("New Folder", "Save Canvas..."));
  EXPECT_THAT(EnabledFor({"Sub"}), ElementsAre("Cut", "Copy", "Delete", "Rename", "New Folder", "Save Canvas..."));
  EXPECT_THAT(EnabledFor({"a.jpg", "c.avi"}),
              ElementsAre("Cut", "Copy", "Delete", "New Folder", date, "Print...", "Save Canvas..."));
  EXPECT_THAT(EnabledFor({"b.tms"}), IsSupersetOf({"Block Select", "Message Info...", "Custom Properties..."}));
  EXPECT_THAT(EnabledFor({"a.jpg", "b.tms"}), AllOf(Contains("Extract Graphics..."), Not(Contains("Message Info..."))));
  EXPECT_THAT(EnabledFor({"c.avi"}), IsSupersetOf({"Set Clip To Background", "Preview..."}));
  EXPECT_THAT(EnabledFor({".0001"}), IsSupersetOf({"Show Fonts", "Update Thumbnails", "Print..."}));
}

}  // namespace
