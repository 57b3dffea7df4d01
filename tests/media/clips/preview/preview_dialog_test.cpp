/*
 * Drives the clip preview dialog as an operator would: a test writes clips into `folder`, opens
 * the dialog from the browser, presses its buttons and answers the file dialogs that follow.
 * Results are read back from the dialog's labels, from the files on disk and from the background
 * of the host's scene. The helpers share `dialog`, so Preview or PreviewNothing has to come before
 * any of them that clicks. Long exports and imports are caught midway by polling their files or
 * status text, then stopped from the progress window or by closing the browser. WhenTextIsShown
 * lets a test act inside a running import.
 */
#include <dlgs.h>

#include <cstdio>

#include "framework/file.h"
#include "framework/text.h"
#include "host/application.h"
#include "resources/resource.h"
#include "tests/media/clips/clips.h"
#include "tests/support/operator/module_test.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

class PreviewTest : public ModuleTest {
 protected:
  void Preview(const std::string& name) {
    OpenBrowser();
    List().Choose({name}, "Preview...");
    dialog = ui::WaitForWindow("Clip Preview");
  }
  // Opens the dialog from the tool bar with no clip chosen, for the import tests, which start from
  // picture files.
  void PreviewNothing() {
    OpenBrowser();
    ui::ClickToolBarButton(Browser(), ID_PREVIEW);
    dialog = ui::WaitForWindow("Clip Preview");
  }

  void Click(std::initializer_list<int> buttons) {
    for (const int button : buttons) ui::Click(dialog, button);
  }
  // Waits for the file dialog itself to close, because the next one may have the same caption and
  // would otherwise be mistaken for it. A question about replacing files comes after that, so the
  // caller answers it.
  void Answer(const std::string& caption, const std::string& name) {
    const HWND question = ui::WaitForWindow(caption);
    ui::AnswerFileDialog(folder / name);
    ui::WaitUntilClosed(question);
  }
  // The empty call returns once the host's thread has had a turn, so what follows does not
  // overtake the handling of the chosen file.
  void Open(const std::string& name) {
    Click({IDC_CLIP_OPEN});
    Answer("Select Clip File", name);
    host.Run([] {});
  }
  // The type is chosen before the name, since it decides the ending: "whole.mov" as AVI becomes
  // whole.mov.avi, and "take" as TGA becomes take00008.tga and so on.
  void Export(const std::string& name, const std::string& type = "AVI File (*.avi)") {
    Click({IDC_CLIP_EXPORT});
    ui::ChooseComboItem(ui::WaitForWindow("Save As"), cmb1, type);
    Answer("Save As", name);
  }
  // An empty `last` is for a first file that is refused, after which no second dialog comes.
  void Import(const std::string& first, const std::string& last) {
    Click({IDC_CLIP_IMPORT});
    Answer("Select First File", first);
    if (!last.empty()) Answer("Select Last File", last);
  }
  void Close() {
    Click({IDCANCEL});
    ui::WaitUntilIdle();
  }

  // The point that share of the way along the trackbar's channel.
  POINT Along(double share) {
    // The channel is given in the trackbar's own coordinates, so the point is converted for the
    // mouse. A share above 1 lies past the end: 1.01 of a channel 200 wide is 2 pixels beyond it.
    const HWND slider = ui::Control(dialog, IDC_CLIP_POSITION);
    RECT channel{};
    ui::Ask(slider, TBM_GETCHANNELRECT, 0, &channel);
    return ui::OnScreen(slider, {channel.left + std::lround(share * (channel.right - channel.left)), channel.top + 1});
  }
  void AwaitCurrent(const std::string& code) {
    ui::Await("the time code " + code, [&] { return ui::Text(dialog, IDC_CLIP_CURRENT) == code; });
  }
  // In, out and total, where the total counts both ends: frames 99 to 100 read as 2.
  std::string Marks() {
    return ui::Text(dialog, IDC_CLIP_IN) + " " + ui::Text(dialog, IDC_CLIP_OUT) + " " +
           ui::Text(dialog, IDC_CLIP_TOTAL);
  }
  // Gives one pixel of the scene's background as 0xAARRGGBB, so a single number shows the alpha,
  // the colour and, through the blue, which frame came.
  uint32_t Transferred() {
    Click({IDC_CLIP_TRANSFER});
    return host.StageOf()->scene.background.At(33, 12);
  }

  // Of one picture, many times over, into clip.avi.
  void StartALongImport() {
    // Just the two ends of the range exist as files; the numbers 2 to 99998 have none.
    folder.Run("ffmpeg -v error -nostdin -f lavfi -i testsrc2=s=64x48 -frames:v 1 a00001.tga");
    folder.Run("cp a00001.tga a99999.tga");
    PreviewNothing();
    Import("a00001.tga", "a99999.tga");
    Answer("Save As", "clip");
  }
  // The clip's draft is there before its first frame, which is written once the second file is looked for.
  static void AwaitTheFirstFrame(HWND progress) {
    ui::Await("the first frame", [progress] {
      const std::string status = ui::Text(GetDlgItem(progress, IDC_IMPORT_STATUS));
      int number = 0;
      return std::sscanf(status.c_str(), "Importing frame %d", &number) == 1 && number >= 2;
    });
  }
  // 300 frames of 1280 x 720, which take seconds to export as Targa files.
  void WriteLongClip() { RunFfmpeg(folder, "-f lavfi -i testsrc2=s=1280x720:r=30 -frames:v 300 -c:v mjpeg run.avi"); }
  // Returns while the export is still running, so that the caller can watch it, stop it or wait
  // for its end.
  HWND StartTargaExport() {
    Export("take", "TGA Sequence (*.tga)");
    return ui::WaitForWindow("AVI Export Progress");
  }
  int Targas() const {
    // Counts files that have their final name; drafts are named otherwise and are left to
    // HasDrafts.
    int count = 0;
    for (CFileFind find(folder / "take*.tga"); find.Next(); ++count) {
    }
    return count;
  }
  // The lowest PSNR of any frame of the Targa files against the clip's from `first` on, as ffmpeg sees them.
  std::string LowestPsnr(int first) const {
    // Both inputs are renumbered from 0, so the clip's frame `first` is paired with the first
    // Targa file. ffmpeg reports on stderr, hence the redirection before sed picks out the
    // minimum. The doubled percent sign leaves %05d for ffmpeg after Format.
    return folder.Run(
        Format("ffmpeg -nostdin -i run.avi -framerate 30 -start_number %d -i take%%05d.tga -lavfi "
               "'[0]trim=start_frame=%d,setpts=N[a];[1]setpts=N[b];[a][b]psnr' -f null - 2>&1 | "
               "sed -n 's/.*min:\\([0-9.]*\\).*/\\1/p'",
               first, first));
  }

  bool HasDrafts() const { return CFileFind(folder / "~bc*.tmp").Next().has_value(); }

  // Null until the dialog is opened, and kept after it closes, so that a test can ask whether the
  // window is gone.
  HWND dialog = nullptr;
};

// At 30 frames a second, the 101 frames run from 0 to 100, which is 00:00:03:10. Halfway along the
// trackbar is frame 50, or 00:00:01:20.
TEST_F(PreviewTest, StepsDragsAndMarks) {
  RunFfmpeg(folder, "-f lavfi -i testsrc2=s=360x240:r=30 -frames:v 101 -c:v mjpeg -q:v 3 run.avi");
  WriteClip(folder, "one.avi", kRaw24, {.frames = 1});
  Preview("run.avi");
  // No run.matte.avi lies beside the clip, so there is no matte to use.
  EXPECT_FALSE(ui::IsEnabled(dialog, IDC_CLIP_USE_MATTE));
  Click({IDC_CLIP_LAST, IDC_CLIP_PREVIOUS, IDC_CLIP_MARK_IN});
  EXPECT_EQ(Marks(), "00:00:03:09 00:00:03:10 2");
  ui::ClickAt(Along(0.5));
  AwaitCurrent("00:00:01:20");
  // Frame 50 lies before the in mark at 99, so the in mark goes back to 0 and the range has 51
  // frames.
  Click({IDC_CLIP_MARK_OUT});
  EXPECT_EQ(Marks(), "00:00:00:00 00:00:01:20 51");
  ui::DragMouse(Along(0.5), Along(0.25));
  AwaitCurrent("00:00:00:25");
  // From frame 25 to 26, so the range 26 to 50 has 25 frames.
  Click({IDC_CLIP_NEXT, IDC_CLIP_MARK_IN});
  EXPECT_EQ(Marks(), "00:00:00:26 00:00:01:20 25");

  ui::Screenshot("clip_preview", dialog);
  const standin::Picture span = standin::Capture(ui::Control(dialog, IDC_CLIP_SPAN));
  // The marked span covers 26 to 50 percent of the width. The samples lie 2 percent to either side
  // of its ends, clear of any rounding there.
  for (const int percent : {24, 28, 48, 52})
    EXPECT_EQ((span.At(span.width * percent / 100, 1) & 0xFFFFFF) == 0xFF0000, percent > 26 && percent < 50) << percent;

  // Another clip starts with fresh marks: its one frame is both in and out.
  Open("one.avi");
  AwaitCurrent("00:00:00:00");
  EXPECT_EQ(Marks(), "00:00:00:00 00:00:00:00 1");
}

TEST_F(PreviewTest, DraggingReachesTheEndOfALongClip) {
  // Three pictures, with empty samples between them.
  RunFfmpeg(folder, "-f lavfi -i color=s=16x16:r=30 -vf setpts=N*33000 -frames:v 3 -c:v mjpeg long.avi");
  Preview("long.avi");
  // The last picture is at 2 * 33000 = 66000 frames, or 2200 seconds. That is more than 65535, the
  // most that the 16-bit position in WM_HSCROLL can hold. The drag ends past the channel and must
  // stop at the last frame.
  ui::DragMouse(Along(0.5), Along(1.01));
  AwaitCurrent("00:36:40:00");
}

TEST_F(PreviewTest, TransfersWithTheMatteAsInvertedAlphaAndClears) {
  WriteClip(folder, "run.avi", kRaw24);
  WriteClip(folder, "run.matte.avi", kRaw24, {.pixels = "r=0:g=0:b=16"});
  WriteClip(folder, "bare.avi", kRaw24);
  Preview("run.avi");
  // No scene is shown yet, so transferring and clearing have nothing to act on. The clicks leave
  // the dialog at frame 1 with the matte in use.
  Click({IDC_CLIP_TRANSFER, IDC_CLIP_CLEAR, IDC_CLIP_NEXT, IDC_CLIP_USE_MATTE});
  EXPECT_THAT(host.Imports(), IsEmpty()) << "without a message";

  host.Show({.nodes = {{.name = "Headline"}}, .width = 66, .height = 48});
  // The matte's blue of 16 is inverted to 255 - 16 = 239, or 0xEF; the clip's blue of 0x14 is that
  // of frame 1.
  EXPECT_EQ(Transferred(), 0xEF7F3F14);
  Open("bare.avi");
  // Without a matte the alpha is 0. The matte option outlasts this clip, as the next transfer
  // shows 0xEF again.
  EXPECT_EQ(Transferred(), 0x007F3F00u);
  Open("run.avi");
  EXPECT_EQ(Transferred(), 0xEF7F3F00);

  CTamsoApplication(ComPtr(host.Application())).ActiveScene()->Select("Headline");
  // Drops the Select made just above, so that the list holds what clearing does: it selects
  // "Global Light" and then gives the operator's selection back.
  host.ClearCalls();
  Click({IDC_CLIP_CLEAR});
  EXPECT_TRUE(host.StageOf()->scene.background.Empty());
  EXPECT_THAT(host.Calls("Scene.Select"),
              ElementsAre(R"(Scene.Select("Global Light", 0))", R"(Scene.Select("Headline", 0))"));
}

TEST_F(PreviewTest, APixelBlockKeepsItsAlpha) {
  // With 0 the picture goes to the host as a block of pixels instead of through a file.
  standin::WriteSetting("Use1To1ForGraphicsImport", 0);
  WriteClip(folder, "run.avi", kRaw32);
  host.Show({.width = 66, .height = 48});
  Preview("run.avi");
  EXPECT_EQ(Transferred(), 0x497F3F00u);
}

TEST_F(PreviewTest, ExportsTheWholeClipOrTheMarkedRange) {
  WriteClip(folder, "run.avi", kJpeg);
  WriteClip(folder, "run.matte.avi", kRaw24);
  Preview("run.avi");
  Export("whole.mov");
  // The last frame is 9, so the in mark falls on 8 and the range is 8 to 9. The Targa files take
  // their numbers from the clip, not from 0.
  Click({IDC_CLIP_USE_MATTE, IDC_CLIP_LAST, IDC_CLIP_PREVIOUS, IDC_CLIP_MARK_IN});
  Export("take", "TGA Sequence (*.tga)");
  // whole.mov.avi exists by now. Answering No brings the Save As dialog back, where "end" is given
  // instead.
  Export("whole.mov");
  EXPECT_THAT(ui::AnswerMessageBox(IDNO), StartsWith(folder / "whole.mov.avi already exists"));
  Answer("Save As", "end");
  // The target is the clip that is being read, so the export fails even after Yes, and run.avi
  // keeps its 10 frames.
  Export("run.avi");
  ui::AnswerMessageBox(IDYES);
  EXPECT_EQ(ui::AnswerMessageBox(), "Failure exporting clip");
  Close();

  EXPECT_EQ(folder.Run("echo -n take* whole*"), "take00008.tga take00009.tga whole.mov.avi");
  const std::pair<const char*, const char*> clips[] = {
      {"whole.mov.avi", "mjpeg,10"}, {"end.avi", "mjpeg,2"}, {"end.matte.avi", "rawvideo,2"}, {"run.avi", "mjpeg,10"}};
  for (const auto& [name, facts] : clips) EXPECT_EQ(ProbeClip(folder, "stream=codec_name,nb_frames", name), facts);
}

TEST_F(PreviewTest, AnExportRunsBesideTheHostUntilTheOperatorStopsIt) {
  WriteLongClip();
  Preview("run.avi");
  const HWND progress = StartTargaExport();
  ui::Await("the first frames", [&] { return Targas() >= 2; });
  // The status follows the frames at the window's next turn, which a loaded machine can delay.
  ui::Await("the export's status",
            [&] { return ui::Text(GetDlgItem(progress, IDC_EXPORT_STATUS)).ends_with(" of 300"); });
  ui::MoveMouse(ui::CenterOf(ui::Control(dialog, IDC_CLIP_IMPORT)));
  // GetCursor tells the cursor of the calling thread, so this runs on the host's. Fewer than 300
  // files by then means that the thread was free before the export ended.
  host.Run([&] {
    EXPECT_LT(Targas(), 300) << "the host's thread was held";
    EXPECT_FALSE(IsWindowEnabled(dialog));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    EXPECT_THAT(ui::Text(GetDlgItem(progress, IDC_EXPORT_STATUS)), testing::EndsWith(" of 300"));
    RedrawWindow(progress, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  });
  ui::Screenshot("clip_export", progress);
  ui::Click(progress, IDCANCEL);
  ui::WaitUntilClosed(progress);
  const int written = Targas();
  EXPECT_LT(written, 300);
  EXPECT_FALSE(HasDrafts());
  // Files are numbered from 0, so of 5 files the last is take00004.tga. It is the one most likely
  // to be cut short by the stop.
  EXPECT_EQ(folder.Run(Format("identify -format '%%wx%%h ' take%05d.tga", written - 1)), "1280x720 ");
  EXPECT_TRUE(IsWindowEnabled(dialog));

  // The rest of the marks, to the end.
  Click({IDC_CLIP_LAST, IDC_CLIP_PREVIOUS, IDC_CLIP_PREVIOUS, IDC_CLIP_MARK_IN});
  // Two steps back from frame 299 is 297, which leaves 3 frames. This export is left to finish by
  // itself.
  ui::WaitUntilClosed(StartTargaExport());
  EXPECT_EQ(folder.Run("ls take00297.tga take00298.tga take00299.tga | wc -l"), "3\n");
  EXPECT_GT(std::stod(LowestPsnr(297)), 30);
  Close();
}

TEST_F(PreviewTest, ClosingTheBrowserEndsAnExport) {
  WriteLongClip();
  Preview("run.avi");
  StartTargaExport();
  ui::Await("the first frames", [&] { return Targas() >= 2; });
  host.CloseFrames();
  ui::WaitUntilIdle();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(IsWindowEnabled(host.Handle()));
  // Left to end alone, it lets go of the clip and leaves whole files.
  EXPECT_TRUE(WaitUntil([&] { return DeleteFile((folder / "run.avi").c_str()); }));
  // Looked at after the clip could be deleted, because until then the export may still be writing.
  EXPECT_FALSE(HasDrafts());
  EXPECT_LT(Targas(), 300);
  EXPECT_EQ(folder.Run(Format("identify -format '%%wx%%h ' take%05d.tga", Targas() - 1)), "1280x720 ");
}

TEST_F(PreviewTest, ImportsASequenceAndRefusesWhatIsNone) {
  RunFfmpeg(folder, "-f lavfi -i testsrc2=s=64x48 -frames:v 4 -start_number 9 shot%03d.tga");
  folder.Write("take1.tga");
  PreviewNothing();
  // One digit is not taken as a sequence number, whereas the two of a01.tga are.
  Import("take1.tga", "");
  EXPECT_EQ(ui::AnswerMessageBox(), "File name must contain a sequence number");
  Import("shot009.tga", "take1.tga");
  EXPECT_EQ(ui::AnswerMessageBox(), "Invalid File, numeric portion not the same as first file");
  // Equal numbers are refused too, so a sequence has at least two files.
  Import("shot009.tga", "shot009.tga");
  EXPECT_EQ(ui::AnswerMessageBox(), "First file must have a lower number than last file");
  // Numbers 9 to 12 make 4 frames.
  Import("shot009.tga", "shot012.tga");
  Answer("Save As", "clip.tga");
  ui::Await("the clip", [&] { return PathExists(folder / "clip.tga.avi"); });
  Close();
  EXPECT_EQ(ProbeClip(folder, "stream=codec_name,nb_frames", "clip.tga.avi"), "mjpeg,4");
}

TEST_F(PreviewTest, ClosingTheBrowserEndsAnImportAndKeepsItsFrames) {
  StartALongImport();
  const HWND progress = ui::WaitForWindow("AVI Import Progress");
  AwaitTheFirstFrame(progress);
  // Closes the browser from within the import's own loop, on the host's thread. No clip.avi was
  // there before, so the one frame written so far is kept as the clip.
  host.Run([&] {
    EXPECT_THAT(ui::Text(GetDlgItem(progress, IDC_IMPORT_STATUS)), testing::EndsWith(" of 99999"));
    RedrawWindow(progress, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    ui::Screenshot("clip_import", progress);
    host.CloseFrames();
  });
  ui::WaitUntilIdle();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(ProbeClip(folder, "stream=nb_frames", "clip.avi"), "1");
  EXPECT_FALSE(HasDrafts());
}

TEST_F(PreviewTest, AnImportThatIsEndedKeepsTheClipThatItWasToReplace) {
  WriteClip(folder, "clip.avi", kJpeg);
  WriteClip(folder, "clip.matte.avi", kJpeg);
  const std::string before = folder.Run("md5sum clip.avi clip.matte.avi");
  StartALongImport();
  EXPECT_EQ(ui::AnswerMessageBox(IDYES),
            folder / "clip.avi\n" + folder / "clip.matte.avi\nalready exist.\nDo you want to replace them?");
  // By now a frame has been written, so unchanged checksums show that it went to a draft and not
  // into the old clip.
  AwaitTheFirstFrame(ui::WaitForWindow("AVI Import Progress"));
  host.CloseFrames();
  ui::WaitUntilIdle();
  EXPECT_EQ(folder.Run("md5sum clip.avi clip.matte.avi"), before);
  EXPECT_FALSE(HasDrafts());
}

// Does something once on the host's thread, in whatever loop it is, when one of its windows is given a text that
// begins so: the import shows each number before it reads that file.
class WhenTextIsShown {
 public:
  WhenTextIsShown(standin::Host& host, std::string start, std::function<void()> act)
      : m_host(host), m_start(std::move(start)), m_act(std::move(act)) {
    // Set before the hook exists, since OnCall gets no pointer of its own and finds its object
    // here. For the same reason one object may live at a time.
    s_current = this;
    // Installed from the host's thread, whose id GetCurrentThreadId then gives, so the hook sees
    // the messages sent to that thread's windows.
    m_hook = host.Run([] { return SetWindowsHookEx(WH_CALLWNDPROC, OnCall, nullptr, GetCurrentThreadId()); });
  }
  WhenTextIsShown(const WhenTextIsShown&) = delete;
  WhenTextIsShown& operator=(const WhenTextIsShown&) = delete;
  // The hook goes first, so that OnCall is no longer called by the time `s_current` is cleared.
  ~WhenTextIsShown() {
    m_host.Run([this] { UnhookWindowsHookEx(m_hook); });
    s_current = nullptr;
  }

 private:
  // Called before the window gets its message, so the action is done before the text appears. The
  // action is taken out of `m_act` before it runs, so a further matching text, even one set by the
  // action itself, does not start it again. Every message is passed on to the next hook.
  static LRESULT CALLBACK OnCall(int code, WPARAM sent, LPARAM call) {
    const auto& message = *reinterpret_cast<const CWPSTRUCT*>(call);
    if (code == HC_ACTION && message.message == WM_SETTEXT && s_current && s_current->m_act &&
        std::string_view(reinterpret_cast<const char*>(message.lParam)).starts_with(s_current->m_start))
      std::exchange(s_current->m_act, nullptr)();
    return CallNextHookEx(nullptr, code, sent, call);
  }

  static inline WhenTextIsShown* s_current = nullptr;
  standin::Host& m_host;
  const std::string m_start;
  // Empty once it has run, or from the start if there is nothing to do.
  std::function<void()> m_act;
  HHOOK m_hook = nullptr;
};

// Whoever has the old matte open past the retries keeps it, and so does whoever saved it while the import ran: the
// operator hears that the new clip came without its matte, or beside one that is not its own.
TEST_F(PreviewTest, AnImportKeepsAMatteThatItCouldNotReplaceAndSaysSo) {
  // The picture with alpha makes the import write a new matte in place of the old one; the opaque
  // picture makes it remove the old one. The two fail with different messages.
  WriteClip(folder, "alpha.avi", kRaw32, {.frames = 1, .pixels = "r=90:g=0:b=0:a=100"});
  WriteClip(folder, "opaque.avi", kRaw24, {.frames = 1});
  RunFfmpeg(folder, "-i alpha.avi a01.tga");
  RunFfmpeg(folder, "-i opaque.avi o01.tga");
  folder.Run("cp a01.tga a02.tga && cp o01.tga o02.tga");
  const std::string sources = folder.Run("md5sum *.tga alpha.avi opaque.avi");
  PreviewNothing();
  const struct {
    const char* sequence;
    bool savesMeanwhile;
    const char* failure;
  } cases[] = {
      {"a", false, "Failure creating matte.avi file"},
      {"a", true, "Failure creating matte.avi file"},
      {"o", true, "Failure removing old matte.avi file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sequence << (c.savesMeanwhile ? ", saved meanwhile" : ", held open"));
    WriteClip(folder, "out.avi", kJpeg);
    const std::string matte = WriteClip(folder, "out.matte.avi", kJpeg);
    std::string kept(AsText(ReadBytes(matte)));
    // A player, an indexer or our own reader: it lets others rename and delete the file, but not replace it.
    // The pane may still be reading the new clip's first frame, and that reader lets nobody write.
    UniqueHandle other;
    // Asking for write access fails while a reader that does not share writing has the file open,
    // hence the retries.
    ASSERT_TRUE(WaitUntil([&] {
      other.reset(NullIfInvalid(CreateFile(matte.c_str(), GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, 0, nullptr)));
      return other != nullptr;
    }));
    // Writes from the start of the file and cuts off the rest of the old matte, so that the file
    // holds exactly `kept`.
    const auto save = [&] {
      kept = "a matte saved while the import ran";
      DWORD written = 0;
      WriteFile(other.get(), kept.data(), static_cast<DWORD>(kept.size()), &written, nullptr);
      SetEndOfFile(other.get());
    };
    // Frame 2 is the last of the sequence, so the save falls after the import has begun and before
    // it puts its files in place. Declared after `save` and `other`, the hook is removed before
    // they go.
    const WhenTextIsShown second(host, "Importing frame 2 of", c.savesMeanwhile ? save : std::function<void()>());
    Import(c.sequence + std::string("01.tga"), c.sequence + std::string("02.tga"));
    Answer("Save As", "out");
    // Yes to replacing the old files; the next message is the failure with the matte.
    ui::AnswerMessageBox(IDYES);
    EXPECT_EQ(ui::AnswerMessageBox(), c.failure);
    EXPECT_EQ(AsText(ReadBytes(matte)), kept);
    // The new clip is in place with both frames, although its matte failed.
    EXPECT_EQ(ProbeClip(folder, "stream=codec_name,nb_frames", "out.avi"), "mjpeg,2");
    EXPECT_EQ(folder.Run("md5sum *.tga alpha.avi opaque.avi"), sources);
    EXPECT_FALSE(HasDrafts());
  }
  Close();
}

TEST_F(PreviewTest, ClosingTheBrowserEndsAPlayingClip) {
  const std::string clip = WriteClip(folder, "run.avi", kJpeg);
  Preview("run.avi");
  Click({IDC_CLIP_PLAY});
  // Any time code but the first shows that the clip is really playing when the browser closes.
  ui::Await("playing", [&] { return ui::Text(dialog, IDC_CLIP_CURRENT) != "00:00:00:00"; });
  host.CloseFrames();
  ui::WaitUntilIdle();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(IsWindowEnabled(host.Handle()));
  // Retried, since the clip may be let go of a moment after the window is gone.
  EXPECT_TRUE(WaitUntil([&] { return DeleteFile(clip.c_str()); }));
}

}  // namespace
