// The print control, through the built module.
#include "framework/clipboard.h"
#include "framework/drag_drop.h"
#include "framework/file.h"
#include "framework/scope.h"
#include "framework/text.h"
#include "resources/messages.h"
#include "resources/resource.h"
#include "standins/host/low_memory.h"
#include "tests/support/operator/module_test.h"
#include "tests/support/pictures/pictures.h"

using standin::DragKind;
using standin::Setting;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr char kCaption[] = "Brindlecove Print Control";
constexpr char kFirstPage[] = R"(c:\JXPrintPage1.bmp)";
constexpr char kSecondPage[] = R"(c:\JXPrintPage2.bmp)";
constexpr DWORD kCopied = DROPEFFECT_COPY, kRefused = DROPEFFECT_NONE;

// Counts the temporary pictures taken of messages. They belong to the control's rows, so the
// number shows whether they are deleted along with their rows.
int CaptureFiles() {
  int count = 0;
  for (CFileFind search(R"(C:\Brindlecove\{*}.jpg)"); search.Next();) ++count;
  return count;
}

// Takes the command line by value because CreateProcess may write into the buffer it is given. The
// exit code is polled, so a program that returned STILL_ACTIVE itself would seem to run on.
DWORD RunProgram(std::string commandLine) {
  STARTUPINFO startup{sizeof startup};
  PROCESS_INFORMATION started{};
  EXPECT_TRUE(
      CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
  const UniqueHandle process(started.hProcess), thread(started.hThread);
  DWORD code = STILL_ACTIVE;
  ui::Await(commandLine, [&] { return GetExitCodeProcess(process.get(), &code) && code != STILL_ACTIVE; });
  return code;
}

class PrintControlTest : public ModuleTest {
 protected:
  // The base class finishes first, so a capture still found afterwards was left behind. The pages
  // are deleted because later tests check whether they exist.
  void TearDown() override {
    ModuleTest::TearDown();
    EXPECT_EQ(CaptureFiles(), 0);
    DeleteFile(kFirstPage);
    DeleteFile(kSecondPage);
  }

  // Opens a browser only when there is none. It may be called while the control is already open
  // and then finds the same window.
  void OpenControl() {
    if (host.Frames().empty()) OpenBrowser();
    ui::ClickToolBarButton(Browser(), ID_PRINT_CONTROL);
    dialog = ui::WaitForWindow(kCaption);
    ui::WaitUntilIdle();
  }
  void Click(int id) {
    ui::Click(dialog, id);
    ui::WaitUntilIdle();
  }
  ui::ListView Rows() const { return ui::ListView(ui::Control(dialog, IDC_PRINT_LIST)); }
  std::string WritePicture(const std::string& name) { return WriteWithMagick(folder, TestPicture({320, 180}), name); }

  void Print(const ui::Texts& names) {
    List().Choose(names, "Print...");
    ui::WaitUntilIdle();
  }

  // Prints three messages, and acts on the host's thread in the middle of the host's opening the second.
  void PrintWithInterruption(std::function<void()> action) {
    for (const char* name : {"1.tms", "2.tms", "3.tms"}) WriteMessage(name);
    OpenControl();
    // Has to be in place before the printing starts, because the run itself triggers it.
    m_interruption = std::move(action);
    const HWND canvasFrame = GetParent(host.MessageWindow());
    host.Run([&] {
      SetWindowPos(dialog, nullptr, 700, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      // A window can be subclassed only from its own thread, so this is done on the host's thread,
      // as is the removal below.
      SetWindowSubclass(canvasFrame, WatchCaption, 0, reinterpret_cast<DWORD_PTR>(this));
    });
    Print({"1.tms", "2.tms", "3.tms"});
    host.Run([&] { RemoveWindowSubclass(canvasFrame, WatchCaption, 0); });
  }

  HWND dialog = nullptr;

 private:
  static LRESULT CALLBACK WatchCaption(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR self) {
    auto& test = *reinterpret_cast<PrintControlTest*>(self);
    // The caption changes as the host opens a message, and two recorded calls mean that it is the
    // second. The action is taken out before it is called, so a caption change that it causes
    // itself cannot start it again.
    if (message == WM_SETTEXT && test.m_interruption && test.host.Calls("Application.Open").size() == 2)
      std::exchange(test.m_interruption, nullptr)();
    return DefSubclassProc(window, message, wParam, lParam);
  }

  std::function<void()> m_interruption;
};

// Of the seven names chosen, three become rows: the two messages that can be read and the picture.
// The broken messages, the text file and the folder named like a picture are left out.
TEST_F(PrintControlTest, PrintsWhatIsSelectedInTheList) {
  const std::string message = WriteMessage("news.tms", standin::TitleScene("Evening News", 30));
  const std::string picture = WritePicture("photo.jpg");
  standin::SaveMachineMessage(folder / ".0007", standin::TitleScene("From the machine"));
  for (const char* name : {"broken.tms", "notes.txt", ".0008", R"(folder.jpg\file)"}) folder.Write(name, "no message");
  // Settings that do not fit: 99 rows become 8, -3 columns become 1, and a printer that is missing
  // gives way to one that exists.
  standin::WriteSetting("PrintRows", 99);
  standin::WriteSetting("PrintColumns", -3);
  standin::WriteSetting("Printer", "One that has gone");
  OpenBrowser();
  ExpectDroppedFailures(1);  // broken.tms, which the host cannot open
  Print({"news.tms", "photo.jpg", "broken.tms", "notes.txt", "folder.jpg", ".0007", ".0008"});

  dialog = ui::WaitForWindow(kCaption);
  EXPECT_THAT(Rows().Names(), ElementsAre(folder / ".0007", message, "photo.jpg"));
  // A message is captured at its last frame, so 30 frames give 29. A picture has no frame.
  EXPECT_THAT(Rows().Column(1), ElementsAre("0", "29", ""));
  // One for each message. The picture is printed from its own file, which therefore has to survive
  // the control's closing.
  EXPECT_EQ(CaptureFiles(), 2);
  EXPECT_FALSE(IsWindowVisible(ui::Control(dialog, IDC_CANCEL_AUTO_ADD)));
  EXPECT_EQ(ui::Text(dialog, IDC_PRINT_ROWS) + ui::Text(dialog, IDC_PRINT_COLUMNS), "81");
  EXPECT_EQ(ui::Text(dialog, IDC_PRINTER), "Letter");
  EXPECT_TRUE(ui::IsChecked(dialog, IDC_LANDSCAPE));

  // Two rows in one column put three pictures on two pages, so the second page file has to exist.
  ui::ChooseComboItem(dialog, IDC_PRINT_ROWS, "2");
  Click(IDC_PORTRAIT);
  ui::Screenshot("print_control", dialog);
  Click(IDOK);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(CaptureFiles(), 0);
  EXPECT_TRUE(PathExists(picture));
  EXPECT_EQ(folder.Run("identify -format '%m %w %h' " + LinuxPath(kSecondPage)), "JPEG 1024 1408");
  EXPECT_EQ(standin::ReadSetting("PrintRows"), Setting(2));
  EXPECT_EQ(standin::ReadSetting("PrintColumns"), Setting(1));
  EXPECT_EQ(standin::ReadSetting("Printer"), Setting("Letter"));

  // The choice of portrait is remembered, but the rows are not.
  OpenControl();
  EXPECT_TRUE(ui::IsChecked(dialog, IDC_PORTRAIT));
  EXPECT_THAT(Rows().Names(), IsEmpty());
}

// A count of frames below one names no last frame to go to, down to the least that the host can give.
TEST_F(PrintControlTest, AMessageWithoutFramesIsCapturedAsItStands) {
  // LONG_MIN is the case where working out the last frame as count - 1 would overflow.
  for (const long count : {0L, LONG_MIN}) WriteMessage(Format("%ld.tms", count), standin::TitleScene("Still", count));
  OpenBrowser();
  Print({"-2147483648.tms", "0.tms"});
  dialog = ui::WaitForWindow(kCaption);
  EXPECT_THAT(Rows().Names(), ElementsAre(folder / "-2147483648.tms", folder / "0.tms"));
  EXPECT_THAT(Rows().Column(1), ElementsAre("0", "0"));
  EXPECT_THAT(host.Calls("Canvas.SetFrame"), IsEmpty());
  Click(IDCANCEL);
}

TEST_F(PrintControlTest, AddsChangesOpensAndDeletesRows) {
  const std::string first = WriteMessage("first.tms", standin::TitleScene("First", 30));
  const std::string second = WriteMessage("second.tms", standin::TitleScene("Second", 30));
  const std::string picture = WritePicture("photo.bmp");
  OpenControl();
  // With no message open this adds nothing, as the empty list below confirms.
  Click(IDC_ADD);
  host.Open(first);
  host.MakeFailing("Image.Save");
  ui::Click(dialog, IDC_ADD);
  EXPECT_EQ(ui::AnswerMessageBox(), "Image.Save failed");
  EXPECT_THAT(Rows().Names(), IsEmpty());

  host.RestoreMembers();
  Click(IDC_ADD);
  ui::Ask(dialog, WM_DROP_BITMAP, 0, &picture);
  host.Open(second);
  host.SetFrame(12);
  // Editing a row replaces its message and frame with what the host shows now. On the picture's
  // row it changes nothing.
  for (const std::string& name : {first, std::string("photo.bmp")}) {
    Rows().Select({name});
    Click(IDC_EDIT);
  }
  EXPECT_THAT(Rows().Names(), ElementsAre(second, "photo.bmp"));
  EXPECT_THAT(Rows().Column(1), ElementsAre("12", ""));
  // The row's earlier capture was deleted when the new one took its place.
  EXPECT_EQ(CaptureFiles(), 1);

  host.Open(first);
  Rows().DoubleClick("photo.bmp");
  Rows().DoubleClick(second);
  WaitForCall("Canvas.SetFrame");
  ui::WaitUntilIdle();
  // The picture's double click opened nothing, and the messages opened by the test itself are not
  // counted.
  EXPECT_EQ(host.Calls("Application.Open").size(), 1u);
  EXPECT_EQ(host.CurrentMessage(), second);
  EXPECT_EQ(host.StageOf()->frame, 12);

  // With two rows selected, one press deletes only the first of them.
  Rows().Select({second, "photo.bmp"});
  Click(IDC_DELETE);
  EXPECT_THAT(Rows().Names(), ElementsAre("photo.bmp"));
  EXPECT_EQ(CaptureFiles(), 0);
  Click(IDC_DELETE);
  // Deleting a row removes its capture but never the user's own picture.
  EXPECT_TRUE(PathExists(picture));

  Click(IDC_ADD);
  const HWND same = dialog;
  OpenControl();
  EXPECT_EQ(dialog, same);
  Click(IDCANCEL);
  EXPECT_EQ(CaptureFiles(), 0);
  EXPECT_FALSE(PathExists(kFirstPage));
}

TEST_F(PrintControlTest, KeepsItsRowsWhenNothingCanBeWritten) {
  host.Open(WriteMessage("news.tms"));
  {
    char device[256];
    GetProfileString("windows", "device", "", device, sizeof device);
    // Set up before the setting is cleared, so the default printer comes back at the end of the
    // block, before the pages are written below.
    const ScopeExit restore([&] { WriteProfileString("windows", "device", device); });
    WriteProfileString("windows", "device", "");
    OpenControl();
    Click(IDC_ADD);
    ui::Click(dialog, IDOK);
    EXPECT_EQ(ui::AnswerMessageBox(), "Failure getting printer resolution");
  }

  // A folder with the page's name keeps the file from being written. The row and its capture have
  // to stay, so that the same OK works once the folder has gone.
  CreateDirectory(kFirstPage, nullptr);
  ui::Click(dialog, IDOK);
  EXPECT_EQ(ui::AnswerMessageBox(), std::string("Failure writing page ") + kFirstPage);
  RemoveDirectory(kFirstPage);
  EXPECT_EQ(Rows().Names().size(), 1u);
  EXPECT_EQ(CaptureFiles(), 1);

  Click(IDOK);
  EXPECT_TRUE(PathExists(kFirstPage));
}

TEST_F(PrintControlTest, TakesTheHostsDrags) {
  const std::string message = WriteMessage("news.tms");
  OpenControl();
  ui::MoveMouse(ui::CenterOf(Rows()));
  EXPECT_EQ(host.Drag({{DragKind::kFont, "font.jpg"}, {DragKind::kMachineItem, "item.jpg"}}), kRefused);
  // The list at the end shows that both pictures are added, although the host is answered with no
  // effect.
  EXPECT_EQ(host.Drag({{DragKind::kBitmap, folder / "bitmap.tga"}}), kRefused);
  EXPECT_EQ(host.Drag({{DragKind::kStill, folder / "still.jpg"}}), kRefused);
  EXPECT_THAT(host.Calls("Application.ActiveCanvas"), IsEmpty());
  // The items are gone through from the last to the first, and the message ends the round. So
  // before.jpg gets a row and after.jpg does not.
  EXPECT_EQ(
      host.Drag({{DragKind::kStill, "after.jpg"}, {DragKind::kMessage, message}, {DragKind::kBitmap, "before.jpg"}}),
      kCopied);
  EXPECT_THAT(Rows().Names(), ElementsAre("bitmap.tga", "still.jpg", "before.jpg", message));
}

TEST_F(PrintControlTest, FollowsOnlySoundAddressesFromItsOwnProcess) {
  OpenControl();
  ui::MoveMouse(ui::CenterOf(Rows()));
  // Starts the drag on the host's own thread, with data that the test chooses freely.
  const auto drop = [&](ByteSpan data) {
    COleDataSource source;
    source.CacheGlobalData(ClipboardFormat("TamsoMessage"), {data.begin(), data.end()});
    return host.Run([&] { return source.DoDragDrop(DROPEFFECT_COPY); });
  };

  const std::string path = WriteMessage("news.tms");
  // The dragged data has room for a 32-bit address only, so the object has to lie low in memory.
  standin::LowMemory object(4096);
  const Bytes address = ByteWriter().Little<int32_t>(object.Address()).Take();
  // Writes the pointer to the text at 44 and the text's header at 64. The header takes three
  // fields of 4 bytes, so the characters start at 64 + 12 = 76.
  const auto holdText = [&](uintptr_t characters, size_t length) {
    object.Write(44, ByteWriter().Little<uintptr_t>(characters).View());
    object.Write(64, ByteWriter().Little<int32_t>(1).Little<int32_t>(length).Zeros(4).Append(AsBytes(path)).View());
  };
  const uintptr_t text = object.Address() + 76;
  // No text, a pointer to nowhere, a length that stops before the terminator, one that runs past
  // the 4096 bytes, and a negative one.
  const std::pair<uintptr_t, size_t> unsound[] = {{0, 1}, {256, 1}, {text, path.size() - 1}, {text, 8000}, {text, -1}};
  for (const auto& [characters, length] : unsound) {
    holdText(characters, length);
    EXPECT_EQ(drop(address), kRefused) << characters << ", " << length;
  }

  holdText(text, path.size());
  for (const Bytes& data : {Hex("00 00 00 00"), Hex("F0 FF FF FF"), Bytes(address.begin(), address.end() - 1)})
    EXPECT_EQ(drop(data), kRefused);
  const std::string forger = Format(R"(C:\Brindlecove\forged_drag.exe %ld)", object.Address());
  // The address is now a good one, so the refusal depends only on the drag coming from another
  // process.
  EXPECT_EQ(RunProgram(forger), kRefused);
  host.Run([&] { SetCapture(host.Handle()); });
  EXPECT_EQ(RunProgram(forger), kRefused) << "while the host happens to hold the mouse";
  host.Run(ReleaseCapture);
  EXPECT_THAT(host.Calls("Application.Open"), IsEmpty());

  // The same address is accepted from the host's own process, so the refusals above were not due
  // to the object.
  EXPECT_EQ(drop(address), kCopied);
  EXPECT_THAT(Rows().Names(), ElementsAre(path));
}

// The command is posted, as the run is in the middle of opening 2.tms. That message gets no row
// any more, and the one already added stays.
TEST_F(PrintControlTest, CancelAutoAddStopsTheRun) {
  PrintWithInterruption([this] {
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_CANCEL_AUTO_ADD)));
    PostMessage(dialog, WM_COMMAND, IDC_CANCEL_AUTO_ADD, 0);
  });
  EXPECT_THAT(Rows().Names(), ElementsAre(folder / "1.tms"));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_CANCEL_AUTO_ADD)));
}

// The dropped message comes after all three of the run, although it arrived during the second.
TEST_F(PrintControlTest, ADropDuringARunWaitsItsTurn) {
  const std::string late = WriteMessage("late.tms");
  PrintWithInterruption([&] { ui::Ask(dialog, WM_DROP_MESSAGE, 0, &late); });
  EXPECT_THAT(Rows().Names(), ElementsAre(folder / "1.tms", folder / "2.tms", folder / "3.tms", late));
}

// Two calls to open mean that the third message was never started, and the captures go with the
// control.
TEST_F(PrintControlTest, TheControlCanCloseDuringARun) {
  PrintWithInterruption([this] { PostMessage(dialog, WM_CLOSE, 0, 0); });
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(host.Calls("Application.Open").size(), 2u);
  EXPECT_EQ(CaptureFiles(), 0);
}

// Here the frames are closed directly from within the host's opening of a message, so the run has
// to notice on its return that its window has gone.
TEST_F(PrintControlTest, TheBrowserCanCloseDuringARun) {
  PrintWithInterruption([this] { host.CloseFrames(); });
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(host.Calls("Application.Open").size(), 2u);
  EXPECT_EQ(CaptureFiles(), 0);
}

// Called as Microsoft's compiler calls it: the object in ECX, the argument on the stack and popped by the callee.
TEST(FontRecordExport, CopiesTheWholeRecordAndNoMore) {
  const Unique<HMODULE, FreeLibrary> module(LoadLibrary(standin::ModulePath().c_str()));
  const FARPROC assign = GetProcAddress(module.get(), "??4COrrFont@@QAEAAV0@ABV0@@Z");
  ASSERT_NE(assign, nullptr);

  // Four bytes longer than the 4056 that are to be copied, to show a copy that goes too far.
  Bytes source(4060), target(4060);
  // The values run from 1 to 251 and are never zero, so a byte that was not copied differs from
  // the zeros in the target.
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i % 251 + 1);
  using Assign = void*(__thiscall*)(void*, const void*);
  EXPECT_EQ(reinterpret_cast<Assign>(reinterpret_cast<void*>(assign))(target.data(), source.data()), target.data());
  // With its last four bytes cleared, the source equals the target only if exactly 4056 bytes were
  // copied.
  std::fill(source.begin() + 4056, source.end(), 0);
  EXPECT_EQ(target, source);
}

}  // namespace
