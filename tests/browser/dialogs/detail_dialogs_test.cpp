/*
 * Opens the dialogs for message information, custom properties and fonts, and checks what they
 * show and which bytes they change. Information, thumbnails and custom properties are separate
 * tags at the end of one message file, so writing one must leave the others intact. Where a file
 * cannot be read, is of an unknown version or cannot be written, the tests compare its contents
 * before and after. In the read failures the message box comes before the dialog, and has to be
 * answered first.
 */
#include "framework/file.h"
#include "media/tags/file_tags.h"
#include "resources/resource.h"
#include "standins/samples/samples.h"
#include "tests/support/operator/module_test.h"

using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

class DetailDialogs : public ModuleTest {
 protected:
  // Fits commands that show their dialog at once. Tests that expect a message box first choose the
  // command themselves, since waiting for the caption here would leave the box unanswered.
  HWND Open(const std::string& file, const std::string& command, const std::string& caption) {
    List().Choose({file}, command);
    return ui::WaitForWindow(caption);
  }
  HWND OpenInfo() { return Open("news.tms", "Message Info...", "Message Information"); }
  void WriteDetails() {
    for (const char* name : {"00000001.tms", "00000007.tms"}) WriteMessage(name);
    standin::WriteSampleDetails(folder.Path());
  }
};

// Another program that has the message open and shares nothing of it, such as a save under way or a scanner.
UniqueHandle Hold(const std::string& path) {
  // Share mode 0 makes other opens fail for as long as the returned handle lives, so the caller
  // must keep it. The file has to exist already.
  UniqueHandle file(CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_NE(file.get(), INVALID_HANDLE_VALUE);
  return file;
}

}  // namespace

TEST_F(DetailDialogs, InfoAndThumbnailsLeaveEachOtherAndTheHostsTagsAlone) {
  standin::Scene scene = standin::TitleScene("News", 60);
  // The clip node is there for the content flags checked at the end, which are read from the
  // message itself.
  scene.nodes.push_back({.type = standin::kClipNode});
  const std::string path = WriteMessage("news.tms", scene);
  ASSERT_TRUE(AppendFileTag(path, kCustomPropertiesTag, standin::SampleCustomProperties()));
  OpenBrowser();
  host.Open(path);
  // Set From Timeline should pick up this frame in place of the 0 that the dialog starts with.
  host.SetFrame(25);

  HWND dialog = OpenInfo();
  EXPECT_EQ(ui::Text(dialog, IDC_SNAP_FRAME), "0");
  ui::SetText(dialog, IDC_DESCRIPTION, "Intro");
  ui::SetText(dialog, IDC_INFO_KEY_WORDS, "news");
  ui::SetChecked(dialog, IDC_SNAP_ENABLED, true);
  ui::Click(dialog, IDC_SET_FROM_TIMELINE);
  ui::Screenshot("message_info", dialog);
  ui::Click(dialog, IDOK);
  ui::WaitUntilIdle();
  // Compares the stored bytes rather than reading them back, so a mistake shared by the reader and
  // the writer would still show.
  EXPECT_EQ(ReadFileTag(path, kMessageInfoTag),
            Hex("02 00 6E 65 77 73 00 49 6E 74 72 6F 00 45 32 35 00 00 00 00 00 00 00 00 00 00 00"));

  // An old date makes any change visible: without the times being put back, the update would leave
  // the present time on the file.
  const FILETIME past = ToFileTime(1'000'000'000);
  ASSERT_TRUE(SetFileTimes(path, {.created = past, .accessed = past, .modified = past}));
  List().Choose({"news.tms"}, "Update Thumbnails");
  ui::WaitUntilIdle();
  // The access time is put back too, but the pane then reads the file for its new pictures.
  EXPECT_EQ(ToUnixTime(GetFileStatus(path)->modified), 1'000'000'000);
  const std::vector<Bytes> thumbnails = ReadMessageThumbnails(path).jpegs;
  EXPECT_EQ(thumbnails.size(), 4u);

  dialog = OpenInfo();
  // Builds on the text the dialog shows, so the result "Intro and more" also proves that the first
  // edit was read back.
  ui::SetText(dialog, IDC_DESCRIPTION, ui::Text(dialog, IDC_DESCRIPTION) + " and more");
  ui::Click(dialog, IDOK);
  ui::WaitUntilIdle();
  EXPECT_EQ(ReadMessageInfoTag(path), (MessageInfo{"news", "Intro and more", 25, true}));
  // The second edit rewrites the information tag, and the four pictures must come through it byte
  // for byte.
  EXPECT_EQ(ReadMessageThumbnails(path).jpegs, thumbnails);
  EXPECT_EQ(ReadMessageSummary(path).contentFlags, kClipContent);
  EXPECT_EQ(ReadFileTag(path, kCustomPropertiesTag), standin::SampleCustomProperties());
  EXPECT_EQ(standin::LoadMessage(path).description, "News");
}

// A newer writer's tag, and an older one of ours that it superseded.
TEST_F(DetailDialogs, InfoOfAnUnknownVersionIsShownButNeverWritten) {
  const std::string path = WriteMessage("news.tms");
  ASSERT_TRUE(WriteMessageInfoTag(path, {"key", "old", 7, true}));
  // Appended after the older tag, so the later one counts: the dialog shows an empty description
  // and not "old".
  ASSERT_TRUE(AppendFileTag(path, kMessageInfoTag, Hex("03 00 6B 00 64 00 45 37 00 00 00")));
  const auto before = folder.Files();
  OpenBrowser();
  List().Choose({"news.tms"}, "Message Info...");
  ui::Await("the message box", [] { return ui::FindMessageBox() != nullptr; });
  ui::Screenshot("message_info_refusal");
  EXPECT_EQ(ui::AnswerMessageBox(), "Cannot change message information of an unknown version");
  const HWND dialog = ui::WaitForWindow("Message Information");
  for (const int id : {IDC_DESCRIPTION, IDC_INFO_KEY_WORDS, IDC_SNAP_FRAME, IDC_SET_FROM_TIMELINE, IDC_SNAP_ENABLED})
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
  EXPECT_EQ(ui::Text(dialog, IDC_DESCRIPTION), "");
  ui::Screenshot("message_info_unknown", dialog);
  // OK is still available here, but merely closes the dialog; the folder must be unchanged
  // afterwards.
  ui::Click(dialog, IDOK);
  ui::WaitUntilIdle();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(folder.Files(), before);
}

TEST_F(DetailDialogs, InfoStaysOpenAndChangesNothingWhenItCannotBeWritten) {
  const std::string path = WriteMessage("news.tms");
  ASSERT_TRUE(WriteMessageInfoTag(path, {"key", "old"}));
  const Bytes before = ReadBytes(path);
  OpenBrowser();
  const HWND dialog = OpenInfo();
  // A trailing letter, no digits at all, and 2147483648, which is one more than a signed 32-bit
  // integer can hold.
  for (const char* frame : {"12x", "", "2147483648"}) {
    ui::SetText(dialog, IDC_SNAP_FRAME, frame);
    ui::Click(dialog, IDOK);
    EXPECT_EQ(ui::AnswerMessageBox(), "Please enter an integer.") << frame;
  }
  // Locked after the dialog has read the message, so only the writing fails. The blanks around " 7
  // " are accepted, as the complaint is now about the file and not about the number.
  const auto lock = CFile::Open(path, CFile::Mode::kUpdate);
  ui::SetText(dialog, IDC_SNAP_FRAME, " 7 ");
  ui::Click(dialog, IDOK);
  EXPECT_EQ(ui::AnswerMessageBox(), "Cannot write to " + path);
  // The failed write left the dialog open, so it is still there to be cancelled.
  ui::Click(dialog, IDCANCEL);
  EXPECT_EQ(ReadBytes(path), before);
}

// The dialog opens while the message cannot be read, which is then let go: nothing may be written over what was there.
TEST_F(DetailDialogs, WhatCannotBeReadIsToldAndLeftAlone) {
  const std::string path = WriteMessage("news.tms");
  ASSERT_TRUE(WriteMessageInfoTag(path, {"news", "Old", 25, true}));
  ASSERT_TRUE(AppendFileTag(path, kCustomPropertiesTag, standin::SampleCustomProperties()));
  const Bytes before = ReadBytes(path);
  OpenBrowser();

  // The unreadable information leaves its fields disabled, and OK must then close the dialog
  // without saving.
  const auto ok = [](HWND dialog) {
    for (const int id : {IDC_DESCRIPTION, IDC_INFO_KEY_WORDS, IDC_SNAP_FRAME, IDC_SET_FROM_TIMELINE, IDC_SNAP_ENABLED})
      EXPECT_FALSE(ui::IsEnabled(dialog, id)) << id;
    ui::Click(dialog, IDOK);
  };
  const auto emptyTree = [](HWND dialog) {
    EXPECT_THAT(ui::TreeView(ui::Control(dialog, IDC_PROPERTY_TREE)).Children(), testing::IsEmpty());
    ui::Close(dialog);
  };
  // One row per dialog. The last member checks the state that is special to the dialog and closes
  // it.
  const struct {
    const char* command;
    const char* caption;
    std::string screenshot;
    std::function<void(HWND)> close;
  } dialogs[] = {{"Message Info...", "Message Information", "message_info_unreadable", ok},
                 {"Custom Properties...", "Custom Properties", "custom_properties_unreadable", emptyTree}};
  for (const auto& [command, caption, screenshot, close] : dialogs) {
    SCOPED_TRACE(command);
    UniqueHandle held = Hold(path);
    List().Choose({"news.tms"}, command);
    ui::Await("the message box", [] { return ui::FindMessageBox() != nullptr; });
    ui::Screenshot(screenshot + "_box");
    EXPECT_EQ(ui::AnswerMessageBox(), "Cannot access file");
    const HWND dialog = ui::WaitForWindow(caption);
    // From here on a write would succeed, so unchanged bytes mean that the dialog itself held
    // back.
    held.reset();
    ui::Screenshot(screenshot, dialog);
    close(dialog);
    ui::WaitUntilIdle();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(ReadBytes(path), before);
  }
}

TEST_F(DetailDialogs, CustomPropertiesFillATreeThatFollowsTheDialog) {
  WriteDetails();
  OpenBrowser();
  const HWND dialog = Open("00000001.tms", "Custom Properties...", "Custom Properties");
  const ui::TreeView tree(ui::Control(dialog, IDC_PROPERTY_TREE));
  tree.Expand({"Name", "Newsroom"});
  tree.Expand({"Template Element", "Automation"});
  EXPECT_THAT(tree.Children(), UnorderedElementsAre("Name", "Template Element", "Type = 12\n"));
  EXPECT_THAT(tree.Children({"Name", "Newsroom"}),
              UnorderedElementsAre("Field = Reporter", "Longest = 32", "Squeeze = 1.500000", "Unused = 0 Type"));
  ui::Screenshot("custom_properties", dialog);

  // The gaps from the tree's right and lower edges to those of the dialog. If they stay equal
  // after resizing, the tree has grown by as much as the dialog.
  const auto margins = [&] {
    RECT outer, inner;
    GetWindowRect(dialog, &outer);
    GetWindowRect(tree, &inner);
    return std::pair(outer.right - inner.right, outer.bottom - inner.bottom);
  };
  const auto before = margins();
  SetWindowPos(dialog, nullptr, 0, 0, 600, 500, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(margins(), before);
}

TEST_F(DetailDialogs, CustomPropertiesReportADamagedOrMissingFile) {
  const std::string path = WriteMessage("news.tms");
  // Only the first 40 bytes of the sample are stored, so reading the tag fails partway. The
  // wording of the report is left open; it just must not be empty.
  ASSERT_TRUE(AppendFileTag(path, kCustomPropertiesTag, ByteSpan(standin::SampleCustomProperties()).first(40)));
  OpenBrowser();
  List().Choose({"news.tms"}, "Custom Properties...");
  EXPECT_NE(ui::AnswerMessageBox(), "");
  ui::Close(ui::WaitForWindow("Custom Properties"));
  ui::WaitUntilIdle();

  // The menu is opened while the file exists and the file is deleted before the choice, so the
  // command runs on a message that has just vanished.
  List().OpenMenu({"news.tms"});
  DeleteFile(path.c_str());
  ui::ChooseMenuItem("Custom Properties...");
  EXPECT_EQ(ui::AnswerMessageBox(), "Cannot access file");
}

TEST_F(DetailDialogs, FontsAreLookedForInTheMachineFolder) {
  WriteDetails();
  OpenBrowser(folder / R"(Council\Msgs)");
  const HWND dialog = Open(".0301", "Show Fonts", "Fonts");
  const ui::ListView fonts(ui::Control(dialog, IDC_FONT_LIST));
  // The three rows cover a file with a mark, a file without one, and a number that has no file.
  EXPECT_THAT(fonts.Row("1"), ElementsAre("1", ".0003", "X"));
  EXPECT_THAT(fonts.Row("2"), ElementsAre("2", ".0007", ""));
  EXPECT_THAT(fonts.Row("16"), ElementsAre("16", "-----", ""));
  ui::Screenshot("fonts", dialog);
}
