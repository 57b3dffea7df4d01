#include <shellapi.h>

#include "browser/document/clipboard_blocks.h"
#include "framework/ansi.h"
#include "framework/clipboard.h"
#include "framework/drag_drop.h"
#include "framework/file.h"
#include "framework/path.h"
#include "options/connection_record.h"
#include "resources/names.h"
#include "standins/machine/machine.h"
#include "tests/support/operator/module_test.h"

using namespace testing;

namespace {

// As the system reads a dropped-file list.
ui::Texts DroppedFiles(const std::optional<Bytes>& block) {
  if (!block) return {};
  const UniqueGlobal memory = MakeGlobal(*block);
  ui::Texts paths;
  for (char path[MAX_PATH]; DragQueryFile(static_cast<HDROP>(memory.get()), paths.size(), path, sizeof path);)
    paths.push_back(path);
  return paths;
}

// As the shell writes one.
Bytes WideDropFiles(const std::vector<std::wstring>& paths) {
  ByteWriter block;
  block.Little<uint32_t>(20).Zeros(12).Little<uint32_t>(1);
  for (const std::wstring& path : paths) {
    for (const wchar_t unit : path) block.Little<uint16_t>(unit);
    block.Zeros(2);
  }
  return block.Zeros(2).Take();
}

// Its questions are no message boxes.
void AnswerTheShell(int button) {
  HWND question = nullptr;
  ui::Await("the shell's question", [&] {
    for (const HWND window : ui::VisibleWindows()) {
      if (GetDlgItem(window, IDYES)) question = window;
    }
    return question != nullptr;
  });
  ui::Click(question, button);
  ui::WaitUntilClosed(question);
}

class FileCommands : public ModuleTest {
 protected:
  std::optional<Bytes> OnClipboard(CLIPFORMAT format) {
    ui::WaitUntilIdle();
    return host.Run([=] { return Clipboard(nullptr).Get(format); });
  }
  std::optional<Bytes> OnClipboard(const char* format) { return OnClipboard(ClipboardFormat(format)); }

  void Paste(CLIPFORMAT format, const Bytes& block) {
    host.Run([&, owner = Browser()] {
      Clipboard clipboard(owner);
      EXPECT_TRUE(clipboard.Empty() && clipboard.Put(format, block));
    });
    List().Choose({}, "Paste");
  }

  void Enter(const std::string& name, const ui::Texts& contents) {
    List().DoubleClick(name);
    List().WaitForNames(contents);
  }

  std::string Contents(const std::string& name) { return std::string(AsText(ReadBytes(folder / name))); }

  const ScratchFolder elsewhere;
};

TEST_F(FileCommands, CopyAndPasteLeaveTheClipboardAndPassOverListedNames) {
  const ui::Texts copied{folder / "Art", folder.Write("a.tms", "a"), folder.Write("b.txt", "new")};
  folder.Write("Art\\logo.tga", "logo");
  folder.Write("To\\B.TXT", "old");
  OpenBrowser();
  List().Choose({"b.txt", "a.tms", "Art"}, "Copy");
  EXPECT_EQ(DroppedFiles(OnClipboard(CF_HDROP)), copied);
  EXPECT_EQ(OnClipboard(clipboard_format::kMarker), Hex("00"));
  EXPECT_EQ(OnClipboard(clipboard_format::kPreferredDropEffect), Hex("01 00 00 00"));

  Enter("To", {"B.TXT"});
  List().Choose({}, "Paste");
  List().WaitForNames({"Art", "a.tms", "B.TXT"});
  EXPECT_EQ(OnClipboard(clipboard_format::kPasteSucceeded), Hex("01 00 00 00"));
  EXPECT_EQ(DroppedFiles(OnClipboard(CF_HDROP)), copied);
  EXPECT_EQ(Contents("To\\B.TXT") + Contents("To\\Art\\logo.tga") + Contents("a.tms"), "oldlogoa");
}

TEST_F(FileCommands, ACutStaysOnTheClipboardUntilAllOfItHasMoved) {
  for (const char* name : {"a.tms", "b.tms", "c.tms", "To\\x"}) folder.Write(name, name);
  OpenBrowser();
  List().Choose({"a.tms", "b.tms", "c.tms"}, "Cut");
  Enter("To", {"x"});

  std::optional<CFile> lock = CFile::Open(folder / "b.tms", CFile::Mode::kUpdate);
  List().Choose({}, "Paste");
  List().WaitForNames({"a.tms", "x"});
  ui::DismissEverything();
  EXPECT_THAT(DroppedFiles(OnClipboard(CF_HDROP)), SizeIs(3));
  EXPECT_EQ(OnClipboard(clipboard_format::kPasteSucceeded), std::nullopt);

  lock.reset();
  List().Choose({}, "Paste");
  List().WaitForNames({"a.tms", "b.tms", "c.tms", "x"});
  EXPECT_EQ(OnClipboard(CF_HDROP), std::nullopt);
  EXPECT_EQ(OnClipboard(clipboard_format::kPasteSucceeded), Hex("02 00 00 00"));
  EXPECT_FALSE(PathExists(folder / "b.tms"));
}

TEST_F(FileCommands, APasteThatCannotBeRightCopiesNothing) {
  const std::string other = elsewhere.Write("a.tms");
  OpenBrowser();
  Bytes cutShort = BuildDropFiles({&other, 1});
  cutShort.resize(cutShort.size() - 2);
  Paste(CF_HDROP, cutShort);
  EXPECT_EQ(OnClipboard(clipboard_format::kPasteSucceeded), std::nullopt);

  Paste(CF_HDROP, WideDropFiles({ToWide(elsewhere.Path()) + L"\\\u4E2D.tms"}));
  EXPECT_THAT(ui::AnswerMessageBox(), StartsWith("Cannot use the file name"));
  Paste(CF_HDROP, BuildDropFiles({&folder.Path(), 1}));
  EXPECT_THAT(ui::AnswerMessageBox(), EndsWith("inside itself"));
  EXPECT_EQ(CFileFind(folder / "*").Next(), std::nullopt);
}

TEST_F(FileCommands, PastesFromAGraphicsMachineUntilAFileFails) {
  for (const char* name : {"D\\SHOWS\\.0007", "D\\SHOWS\\SUB\\.0008", "D\\SHOWS\\LAST", "D\\UP"})
    elsewhere.Write(name, name);
  const StandInMachine machine({.folder = elsewhere.Path(), .passwords = {{"op", "secret"}}});
  FtpConnectionRecord record{"Studio", "127.0.0.2", kOrrelanType, "op", "secret", kNeverUseDefault, ""};
  ScramblePassword(record.password);
  standin::WriteSetting("FTPConnectionCount", 1);
  standin::WriteSetting("FTPConnection_0", FormatConnectionRecord(record));
  folder.Write("In\\x");
  OpenBrowser(folder / "In");

  const auto paste = [this](std::vector<RemoteItem> items, const std::vector<std::string>& failing) {
    Paste(ClipboardFormat(clipboard_format::kOrrelan), BuildRemoteSelection({"127.0.0.2", "op", items}));
    for (const std::string& path : failing) EXPECT_EQ(ui::AnswerMessageBox(), "Failure getting " + path);
    ui::WaitUntilIdle();
  };
  paste({{"D/SHOWS/.0007", 13}, {"D/SHOWS/SUB/"}, {"D/SHOWS/MISSING", 1}, {"D/SHOWS/LAST", 12}}, {"D/SHOWS/MISSING"});
  paste({{"D/SHOWS/../"}, {"D/SHOWS/..\\UP", 4}}, {"D/SHOWS/../", "D/SHOWS/..\\UP"});
  List().WaitForNames({"SUB", ".0007", "x"});
  EXPECT_EQ(Contents("In\\SUB\\.0008"), "D\\SHOWS\\SUB\\.0008");
  EXPECT_THAT(machine.Commands(), Not(Contains("RETR LAST")));
  EXPECT_FALSE(PathExists(folder / "UP"));
}

TEST_F(FileCommands, DeleteAsksFirst) {
  for (const char* name : {"a.tms", "b.tms", "Sub\\c.tms"}) folder.Write(name);
  OpenBrowser();
  List().Choose({"a.tms", "Sub"}, "Delete");
  AnswerTheShell(IDNO);
  ui::WaitUntilIdle();
  EXPECT_TRUE(PathExists(folder / "a.tms"));

  List().Choose({"a.tms", "Sub"}, "Delete");
  AnswerTheShell(IDYES);
  List().WaitForNames({"b.tms"});
  Pane().WaitForNames({"b.tms"});
  EXPECT_THAT(Tree().Children(Tree().SelectedPath()), IsEmpty());
}

TEST_F(FileCommands, RenameReachesTheDiskThePaneAndTheTree) {
  for (const char* name : {"b.tms", "c.tms", "Sub\\Deep\\x"}) folder.Write(name, name);
  OpenBrowser();
  List().Choose({"b.tms"}, "Rename");
  folder.Write("a.tms", "a.tms");
  List().IndexOf("a.tms");
  List().FinishLabelEdit("..\\z");
  List().WaitForNames({"Sub", "a.tms", "c.tms", "z"});
  EXPECT_EQ(Contents("z"), "b.tms");
  EXPECT_THAT(List().Selection(), ElementsAre("z"));

  List().Rename("a.tms", "c.tms");
  ui::DismissEverything();
  folder.Run("mv c.tms C.tms");  // Wine's shell refuses a change of case alone
  List().Rename("Sub", "Show");
  List().WaitForNames({"Show", "a.tms", "C.tms", "z"});
  Pane().WaitForNames({"a.tms", "C.tms"});
  EXPECT_EQ(Contents("C.tms"), "c.tms");
  EXPECT_THAT(Tree().Children(Tree().SelectedPath()), ElementsAre("Show"));
  Enter("Show", {"Deep"});
}

TEST_F(FileCommands, ANewFolderTakesTheFirstFreeNumberAndIsNamedAtOnce) {
  folder.Run("mkdir 'New Folder' 'New Folder (1)' 'new folder (3)'");
  OpenBrowser();
  List().Choose({}, "New Folder");
  EXPECT_EQ(ui::Text(ui::WaitForClass(WC_EDIT, List())), "New Folder (2)");
  ui::Screenshot("new_folder", Browser());
  List().FinishLabelEdit("Today");
  Enter("Today", {});
  EXPECT_EQ(Tree().SelectedText(), "Today");
}

// Wine keeps no creation time, so the refusal is all that can be seen here.
TEST_F(FileCommands, SetFileDatePassesOverFoldersAndReportsALockedFile) {
  for (const char* name : {"a.tms", "b.tms", "Sub\\x"}) folder.Write(name);
  const std::optional<CFile> lock = CFile::Open(folder / "b.tms", CFile::Mode::kUpdate);
  OpenBrowser();
  List().Choose({"a.tms", "b.tms", "Sub"}, "Set File Date To Created Date");
  EXPECT_THAT(ui::AnswerMessageBox(), StartsWith(folder / "b.tms"));
}

// Another program's window, which takes files by moving them or lets them be dragged.
class Neighbour final : public CWnd, COleDropTarget {
 public:
  Neighbour() {
    Create(nullptr, {.style = WS_POPUP | WS_VISIBLE, .exStyle = WS_EX_TOPMOST, .rect = {20, 600, 120, 700}});
    Register(*this);
  }
  ~Neighbour() override { Revoke(); }

  ui::Texts dropped;

 private:
  DWORD OnDragOver(const COleDataObject&, POINT) override { return DROPEFFECT_MOVE; }
  bool OnDrop(const COleDataObject& data, POINT) override {
    dropped = DroppedFiles(data.GetGlobalData(CF_HDROP));
    for (const std::string& path : dropped) DeleteFile(path.c_str());
    return true;
  }
};

class Dragging : public FileCommands {
 protected:
  Dragging() {
    for (const char* name : {"a.tms", "b.tms", "c.tms"}) folder.Write(name);
    OpenBrowser();
    host.Run([this] { neighbour.emplace(); });
  }
  void TearDown() override {
    host.Run([this] { neighbour.reset(); });
    FileCommands::TearDown();
  }

  // The system's drag loop has a window of its own.
  static void CarryTo(POINT point) {
    ui::Await("the drag", [] {
      return standin::Host::Current().Run([] { return ui::ClassOf(GetCapture()); }) == "WineDragDropTracker32";
    });
    ui::MoveMouse({point.x - 2, point.y});
    ui::MoveMouse(point);
    ui::ReleaseMouse(point);
    ui::WaitUntilIdle();
  }

  DWORD DropOnList(const COleDataSource& source) {
    const auto effect = std::make_shared<std::atomic<DWORD>>(~0u);
    ui::PressMouse(ui::CenterOf(neighbour->Handle()));
    host.Start([=] { *effect = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE); });
    CarryTo(ui::CenterOf(List()));
    return *effect;
  }

  std::optional<Neighbour> neighbour;
};

// The target reports a move, but a file that another program holds open stays where it was, and so does its row.
TEST_F(Dragging, RowsFollowTheirFilesToAnotherWindow) {
  const std::optional<CFile> held = CFile::Open(folder / "c.tms", CFile::Mode::kUpdate);
  List().Select({"a.tms", "c.tms"});
  const POINT row = List().PointOf("a.tms");
  ui::PressMouse(row);
  ui::MoveMouse({row.x + 20, row.y});
  CarryTo(ui::CenterOf(neighbour->Handle()));
  EXPECT_THAT(neighbour->dropped, ElementsAre(folder / "a.tms", folder / "c.tms"));
  ASSERT_FALSE(PathExists(folder / "a.tms"));
  List().WaitForNames({"b.tms", "c.tms"});
  Pane().WaitForNames({"b.tms", "c.tms"});
}

TEST_F(Dragging, DroppedFilesAreCopiedUnlessTheyComeFromAList) {
  COleDataSource source;
  source.CacheGlobalData(CF_HDROP, WideDropFiles({ToWide(elsewhere.Write("d.tms", "d"))}));
  COleDataSource marked = source;
  marked.CacheGlobalData(ClipboardFormat(clipboard_format::kMarker), Hex("00"));
  EXPECT_EQ(DropOnList(marked), DROPEFFECT_NONE);
  EXPECT_FALSE(PathExists(folder / "d.tms"));

  EXPECT_EQ(DropOnList(source), DROPEFFECT_COPY);
  List().WaitForNames({"a.tms", "b.tms", "c.tms", "d.tms"});
  EXPECT_TRUE(PathExists(elsewhere / "d.tms"));
}

}  // namespace
