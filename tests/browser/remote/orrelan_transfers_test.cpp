/*
 * Checks what happens to files on their way between a server and the host, the local disk or a
 * second server. Opening a message brings it and its fonts into a cache that mirrors the server's
 * paths, and then the host is told to read it; pictures and pasted items pass through files at
 * fixed paths. The tests therefore compare both ends of a transfer, the host's recorded calls and
 * what is left on disk after a failure.
 */
#include <tlhelp32.h>
// Between a server and the host, the local disk or another server.
#include "browser/document/clipboard_blocks.h"
#include "framework/clipboard.h"
#include "framework/path.h"
#include "resources/names.h"
#include "tests/browser/remote/orrelan_test.h"
#include "tests/support/operator/module_threads.h"

using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

CLIPFORMAT RemoteFormat() { return ClipboardFormat(clipboard_format::kOrrelan); }

// Runs on the host's thread with the host's window as the clipboard's owner. The blocks go in
// under a single opening, so a paste finds them together.
void Offer(standin::Host& host, const std::map<CLIPFORMAT, Bytes>& blocks) {
  host.Run([&] {
    Clipboard clipboard(host.Handle());
    clipboard.Empty();
    for (const auto& [format, block] : blocks) EXPECT_TRUE(clipboard.Put(format, block));
  });
}

}  // namespace

TEST_F(OrrelanTest, OpensAMessageOnceItsFontsAreFoundWhetherOrNotTheyArrive) {
  // Font n is the file .000n in the MACHINE folder, with the number padded to four digits. Font 3
  // is there, 12 is missing, and 3 is listed twice to show that a repeat costs nothing.
  PutMessage("D/SHOWS/.0001", "Opener", {3, 12, 3});
  drives.Write("D/MACHINE/.0003", "three");
  Show(shows);
  List().DoubleClick(".0001");
  EXPECT_EQ(Answer(), "D/MACHINE/.0012 not found");

  List().Choose({".0001"}, "Show Fonts");
  const HWND dialog = ui::WaitForWindow("Fonts");
  const ui::Texts available = ui::ListView(ui::Control(dialog, IDC_FONT_LIST)).Column(2);
  // The rows follow the message's own list: 3 is available, 12 is not, 3 again is, and the fourth
  // row is blank.
  EXPECT_THAT(std::span(available).first(4), ElementsAre("X", "", "X", ""));
  ui::Click(dialog, IDOK);
  ui::WaitUntilIdle();

  EXPECT_THAT(host.Calls("Application.ReadOrrelan"), IsEmpty());

  drives.Write("D/MACHINE/.0012", "twelve");
  // The font now exists, but its transfer breaks off after three bytes. The message is opened all
  // the same, and the partial file must not stay in the cache, where it would pass for the whole
  // font next time.
  machine.On("RETR .0012", [](MachineConnection& client) { client.Deliver("twe", "426 Broken off."); });
  const std::string opened =
      "Application.ReadOrrelan(\"" + cache + R"(\D\SHOWS\.0001", ")" + cache + R"(\D\MACHINE\"))";
  Open(".0001");
  EXPECT_THAT(host.Calls("Application.ReadOrrelan"), ElementsAre(opened));
  EXPECT_FALSE(PathExists(cache + R"(\D\MACHINE\.0012)"));

  machine.ClearScripts();
  Open(".0001");
  EXPECT_THAT(host.Calls("Application.ReadOrrelan"), ElementsAre(opened, opened));
  EXPECT_EQ(ReadBytes(cache + R"(\D\SHOWS\.0001)"), ReadBytes(drives / "D/SHOWS/.0001"));
  EXPECT_EQ(Text(cache + R"(\D\MACHINE\.0012)"), "twelve");
  // Over all the openings, and although the message names it twice, font 3 is fetched once and
  // then taken from the cache.
  EXPECT_EQ(CountOf("RETR .0003"), 1);
}

TEST_F(OrrelanTest, OpeningALargeMessageFetchesItOnce) {
  PutMessage("D/SHOWS/.0002", "Large", {4});
  Bytes message = ReadBytes(drives / "D/SHOWS/.0002");
  message.resize(2 << 20, 0x5A);
  drives.Write("D/SHOWS/.0002", message);
  drives.Write("D/MACHINE/.0004", "four");
  Show(shows);
  // Cleared after Show, so that only what the opening itself fetches is counted.
  machine.ClearCommands();
  Open(".0002");
  EXPECT_EQ(host.Calls("Application.ReadOrrelan").size(), 1u);
  EXPECT_EQ(ReadBytes(cache + R"(\D\SHOWS\.0002)"), message);
  EXPECT_EQ(CountOf("RETR .0002"), 1);
  EXPECT_EQ(CountOf("RETR .0004"), 1);
}

TEST_F(OrrelanTest, FindsFontsAtTheTopOrInTheDefaultFolderAndStaysInTheCache) {
  PutMessage("D/.0002", "Top", {5});
  drives.Write("MACHINE/.0005", "top");
  drives.Write("E/FONTS/.0005", "default");
  Configure({"Default", address, kOrrelanType, "op", "secret", kAlwaysUseDefault, R"(E\FONTS)"});
  // Joined to the cache folder, this path would climb out of the address folder and OrrelanCache
  // and end at C:\E. Opening has to fail without creating that folder.
  Configure({"Astray", address, kOrrelanType, "op", "secret", kAlwaysUseDefault, "../../E/FONTS"});
  machine.Answer("NLST", "550 Wrong check number.");
  for (const char* connection : {"Machine", "Default"}) {
    Show({connection, "D"});
    Open(".0002");
  }
  EXPECT_EQ(Text(cache + R"(\MACHINE\.0005)"), "top");
  EXPECT_EQ(Text(cache + R"(\E\FONTS\.0005)"), "default");

  Show({"Astray", "D"});
  List().DoubleClick(".0002");
  EXPECT_EQ(Answer(), "Failure getting D/.0002");
  EXPECT_FALSE(PathExists(R"(C:\E)"));

  // From the cache's D folder three steps up lead to C:\, so the file would land at C:\out. Every
  // RETR below delivers a valid message, which leaves the name as the reason for the failure.
  const std::string hostile = R"(..\..\..\out)";
  machine.On("LIST",
             [&](MachineConnection& client) { client.Deliver("-rw-r--r-- 1 a a 9 Mar 04  2003 " + hostile + "\r\n"); });
  machine.On("RETR",
             [message = Text(drives / "D/SHOWS/.0001")](MachineConnection& client) { client.Deliver(message); });
  Show({"Machine", "D"});
  List().DoubleClick(hostile);
  EXPECT_EQ(Answer(), "Failure getting D/" + hostile);
  EXPECT_FALSE(PathExists(R"(C:\out)"));
  EXPECT_EQ(host.Calls("Application.ReadOrrelan").size(), 2u);
}

TEST_F(OrrelanTest, ImportsAWholePictureOfType714AndNothingElse) {
  machine_files::Picture picture{
      .width = 2, .height = 2, .pixels = Hex("00 01 02 03 FF 04 05 06 10 07 08 09 80 0A 0B 0C")};
  drives.Write("D/SHOWS/.0714", Build(picture));
  // Two pictures to be turned down: one has another type, and the other claims 30000 by 30000
  // pixels but carries only four.
  drives.Write("D/SHOWS/.0717", Build(machine_files::Picture{717, 2, 2, picture.pixels}));
  drives.Write("D/SHOWS/.0999", Build(machine_files::Picture{714, 30000, 30000, picture.pixels}));
  host.Show(standin::TitleScene("Canvas"));
  Show(shows);
  for (const char* name : {".0717", ".0999", ".0714"}) Open(name);

  ASSERT_EQ(host.Imports().size(), 1u);
  EXPECT_EQ(host.Imports()[0].kind, 6);
  // The first byte of each pixel is inverted and becomes the top byte, and the other three follow
  // in reverse order: 10 07 08 09 turns into EF 09 08 07.
  EXPECT_THAT(host.Imports()[0].picture.pixels, ElementsAre(0xFF030201, 0x00060504, 0xEF090807, 0x7F0C0B0A));
  EXPECT_THAT(host.Calls("Object.Name"), ElementsAre("Object.Name = \".0714\""));
  EXPECT_FALSE(PathExists(fixed_path::kOrrelanPicture) || PathExists(fixed_path::kOrrelanPictureForHost));

  // A whole picture already lies where the download would go. As RETR is refused, importing
  // anything here would mean using that old file.
  standin::SaveFile(fixed_path::kOrrelanPicture, Build(picture));
  machine.Answer("RETR", "550 Gone.");
  Open(".0714");
  EXPECT_EQ(host.Imports().size(), 1u) << "a leftover was imported";

  machine.ClearScripts();
  host.FillDisk();
  Open(".0714");
  EXPECT_EQ(host.Imports().size(), 1u) << "a picture that the host could not save whole was imported";
  EXPECT_FALSE(PathExists(fixed_path::kOrrelanPicture) || PathExists(fixed_path::kOrrelanPictureForHost));
}

TEST_F(OrrelanTest, SavesTheCanvasToAMachine) {
  host.Show(standin::TitleScene("Canvas"));
  Show(shows);
  // Returns without waiting for idle, because the refused save ends in a message box that the
  // caller has to answer first.
  const auto save = [&](const std::string& name) {
    List().Choose({".0001"}, "Save Canvas...");
    const HWND dialog = ui::WaitForWindow("Save Canvas");
    EXPECT_EQ(ui::Text(dialog, IDC_SAVE_NAME), ".0001");
    EXPECT_FALSE(ui::IsEnabled(dialog, IDC_SAVE_AS_TAMSO));
    ui::SetText(dialog, IDC_SAVE_NAME, name);
    ui::Click(dialog, IDOK);
  };
  // A bare number becomes a message name: 42 is stored as .0042.
  save("42");
  ui::WaitUntilIdle();
  EXPECT_THAT(List().Column(2), ElementsAre("Opener", "Canvas"));

  machine.Answer("STOR", "552 Full.");
  save("43");
  EXPECT_EQ(Answer(), "Failure putting D/SHOWS/.0043");
  for (const char* name : {".0042", ".0043"}) EXPECT_FALSE(PathExists(GetFolderPart(standin::ModulePath()) + name));
}

TEST_F(OrrelanTest, CopiesBetweenAMachineAndAnOrdinaryServer) {
  const Vsftpd server;
  server.Files().Write("pub/news.txt", "news");
  Configure(server);
  drives.Write("D/SHOWS/SUB/DEEP/x.dat", "deep");
  drives.Write("D/SHOWS/a.dat", std::string(1234, 'a'));
  Show(shows);
  Run({"SUB", "a.dat"}, "Copy");
  const std::optional<Bytes> block = host.Run([&] { return Clipboard(host.Handle()).Get(RemoteFormat()); });
  // A folder ends in a slash and has no size, while a file is followed by its size. The literal is
  // split before 1234 because \0 followed by digits would be read as the octal escape \012, and
  // the s suffix keeps the embedded nulls.
  EXPECT_EQ(AsText(block.value()), address + "\0op\0~~~~\0D/SHOWS/SUB/\0D/SHOWS/a.dat\0"s + "1234\0\0"s);

  Show({"Server", "pub"});
  Expand({"Server", "pub"});
  // The second paste meets everything the first one made. It must replace the files, neither
  // doubling rows nor appending to contents.
  for (int time = 0; time < 2; ++time) Run({}, "Paste");
  EXPECT_THAT(List().Names(), ElementsAre("SUB", "a.dat", "news.txt"));
  EXPECT_THAT(Tree().Children({"Server", "pub"}), ElementsAre("SUB"));
  EXPECT_EQ(server.Files().Run("cat pub/SUB/DEEP/x.dat pub/a.dat"), "deep" + std::string(1234, 'a'));

  Run({"news.txt"}, "Copy");
  Show(shows);
  Run({}, "Paste");
  EXPECT_EQ(Text(drives / "D/SHOWS/news.txt"), "news");
  CloseBrowser();
  EXPECT_FALSE(Clipboard::Offers(RemoteFormat()));
}

TEST_F(OrrelanTest, PastesLocalFilesBeforeRemoteItemsAndStopsAtTheFirstFailure) {
  folder.Write("Show/x.dat", "x");
  // The third path does not exist. The two before it are uploaded, while late.dat and the remote
  // D/other.dat, which come after it, are not.
  const std::vector<std::string> paths = {folder.Write("a.dat", "a"), folder / "Show", folder / "missing.dat",
                                          folder.Write("late.dat")};
  drives.Write("D/other.dat");
  Show(shows);
  Expand(shows);
  Offer(host, {{CF_HDROP, BuildDropFiles(paths)},
               {RemoteFormat(), BuildRemoteSelection({address, "op", {{"D/other.dat"}}})}});
  List().Choose({}, "Paste");
  EXPECT_EQ(Answer(), "Failure copying " + paths[2]);
  EXPECT_THAT(List().Names(), ElementsAre("Show", ".0001", "a.dat"));
  EXPECT_THAT(Tree().Children(shows), ElementsAre("Show"));
  EXPECT_EQ(drives.Run("cat D/SHOWS/a.dat D/SHOWS/Show/x.dat"), "ax");
}

TEST_F(OrrelanTest, APasteThatCannotBeDoneUploadsNothing) {
  // If a failed fetch were followed by an upload after all, this old file would be what is sent.
  standin::SaveFile(fixed_path::kOrrelanPastedFile, AsBytes("leftover"));
  Show(shows);
  // Each path is offered behind .0001, which does exist. No STOR may go out even for that one, so
  // a bad item has to stop the paste before its first upload.
  for (const std::string path : {"D/missing.dat", "D/SHOWS/", "D/SHOWS/../"}) {
    Offer(host, {{RemoteFormat(), BuildRemoteSelection({address, "op", {{"D/SHOWS/.0001"}, {path}}})}});
    List().Choose({}, "Paste");
    EXPECT_EQ(Answer(), "Failure copying " + path);
  }
  EXPECT_THAT(machine.Commands(), testing::Each(testing::Not(testing::StartsWith("STOR"))));
}

// A local file whose reads hang, as one on a share that has gone does. The system can break off a read of a named
// pipe, which it cannot do for a pipe of the file system, and so the pipe stands in for the file. Neither Cancel nor
// closing the browser waits for it past the close's deadline, and each asks the system, at least once, to break off
// the read: the module unloads while the pipe is still held open.
TEST_F(OrrelanTest, AnUploadThatHangsInItsFileIsBrokenOff) {
  const Vsftpd server;
  server.Files().Run("mkdir pub");
  Configure(server);
  const std::vector<std::string> paths = {R"(\\.\pipe\hangs)"};
  const auto isTransfer = [](HWND window) { return GetDlgItem(window, IDC_FTP_CANCEL) != nullptr; };
  const auto transfer = [&] {
    const std::vector<HWND> windows = ui::VisibleWindows();
    const auto found = std::ranges::find_if(windows, isTransfer);
    return found == windows.end() ? nullptr : *found;
  };
  // With the watches held up as well, the close waits for them and for the transfer within its one deadline, which
  // the watches spend. The transfer is let go as the stack unwinds, so the close has ended when the host's thread is
  // free again.
  const auto close = [&] {
    const ui::HeldThreads held(ui::ModuleThreads());
    const auto start = std::chrono::steady_clock::now();
    host.Run([this] { host.CloseFrames(); });
    host.Run([] {});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6)) << "five, and one for the transfer";
  };
  const std::pair<const char*, std::function<void()>> waysOut[] = {
      {"Cancel", [&] { ui::Click(transfer(), IDC_FTP_CANCEL); }},
      {"closing", close},
  };
  std::vector<UniqueHandle> writers;  // held until the end: only the system's break ends a read
  for (const auto& [way, leave] : waysOut) {
    // The pipe only sends, so the module can read but not write. Several instances are allowed
    // because the first pass's writer is still open when the second pass creates a pipe of the
    // same name.
    writers.emplace_back(NullIfInvalid(CreateNamedPipe(paths[0].c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE,
                                                       PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr)));
    ASSERT_TRUE(writers.back()) << way;
    Show({"Server", "pub"});
    Offer(host, {{CF_HDROP, BuildDropFiles(paths)}});
    List().Choose({}, "Paste");
    // The first bytes reach the server, and the next read waits.
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(writers.back().get(), way, 3, &written, nullptr));
    ui::Await("the first bytes", [&] {
      const std::optional<FileStatus> stored = GetFileStatus(server.Files() / "pub/hangs");
      return stored && stored->size == 3;
    });
    // Otherwise the second pass would find these three bytes and go on before its own transfer had
    // begun to read.
    EXPECT_TRUE(DeleteFile((server.Files() / "pub/hangs").c_str()));
    leave();
    ui::WaitUntilIdle();
    EXPECT_EQ(transfer(), nullptr) << way;
  }
  EXPECT_THAT(host.Frames(), IsEmpty());
  EXPECT_TRUE(UnloadModule()) << "a transfer still reads its file";
}
