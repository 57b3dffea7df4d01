#include <winsock2.h>
#include <wincrypt.h>

#include <map>

#include "framework/file.h"
#include "framework/registry.h"
#include "framework/text.h"
#include "resources/resource.h"
#include "standins/machine/machine.h"
#include "standins/update_page/update_page.h"
#include "tests/support/operator/module_test.h"
#include "tests/support/vsftpd/vsftpd.h"
#include "tests/update/package_builder.h"

using testing::ElementsAre;
using testing::SizeIs;

namespace {

constexpr char kKey[] = R"(Software\Morvek\Tamso\Brindlecove\Update)";
// These texts are compared letter for letter with what the module shows, so they must change
// together with it.
constexpr char kQuestion[] = "A Newer Version Of The Brindlecove Is Available\n\nWould You Like to Download it ?";
constexpr char kPending[] = "Brindlecove update will be aplied the next time Tamso is started";
constexpr char kUnsigned[] = "The update has no valid signature and was not unpacked";
constexpr char kIncomplete[] = "The update is incomplete and will not be applied";

std::string Installed(const std::string& name) { return R"(C:\Brindlecove\)" + name; }
std::string TextOf(const std::string& path) { return std::string(AsText(ReadBytes(path))); }
void Set(const char* name, const std::string& value) { WriteRegistryText(HKEY_CURRENT_USER, kKey, name, value); }

// Stores the password as the module expects it, encrypted by Windows for the current user. The
// system allocates the encrypted bytes, and the owner frees them with LocalFree.
void SetPassword(std::string password) {
  DATA_BLOB clear{static_cast<DWORD>(password.size()), reinterpret_cast<BYTE*>(password.data())}, sealed{};
  ASSERT_TRUE(CryptProtectData(&clear, nullptr, nullptr, nullptr, nullptr, 0, &sealed));
  const Unique<BYTE*, LocalFree> owner(sealed.pbData);
  WriteRegistryBytes(HKEY_CURRENT_USER, kKey, "Password", {sealed.pbData, sealed.cbData});
}

// The page's address is in the registry before a test loads the plugin.
class UpdateCheck : public ModuleTest {
 protected:
  UpdateCheck() { Set("Page", page.Url()); }

  // Everything that the operator is told; the question is answered as given.
  ui::Texts CheckNow(int answer = IDYES) {
    LoadPlugin();
    host.EditProperties();
    const HWND options = ui::WaitForWindow("Brindlecove Properties");
    ui::ChooseTab(options, "General");
    // Shared with the action, so that the flag lives as long as either side needs it. The command
    // is sent, not posted, so the flag is set only after the button's handler has returned.
    const auto done = std::make_shared<std::atomic<bool>>();
    ui::Act([done, button = ui::Control(options, IDC_CHECK_NOW)] {
      SendMessage(GetParent(button), WM_COMMAND, IDC_CHECK_NOW, reinterpret_cast<LPARAM>(button));
      *done = true;
    });
    const ui::Texts told = AnswerUntil(*done, answer);
    ui::Click(options, IDCANCEL);
    ui::WaitUntilIdle();
    return told;
  }

  // Each turn answers at most one box and then looks at the flag. A box with a Yes button is a
  // question and gets the given answer; others get OK.
  static ui::Texts AnswerUntil(const std::atomic<bool>& done, int answer) {
    ui::Texts told;
    ui::Await("the end of the check", [&] {
      if (const HWND box = ui::FindMessageBox())
        told.push_back(ui::AnswerMessageBox(GetDlgItem(box, IDYES) ? answer : IDOK));
      return done.load();
    });
    return told;
  }

  StandInUpdatePage page;
};

TEST_F(UpdateCheck, CheckNowReportsWhatThePageSays) {
  page.AnnounceBuild(OWN_BUILD);
  EXPECT_THAT(CheckNow(), ElementsAre("Brindlecove is up to date"));
  EXPECT_THAT(page.Requests(), ElementsAre(Format("/latest?build=%d", OWN_BUILD)));

  page.Serve({"<html>Not found</html>", 404});
  EXPECT_THAT(CheckNow(), ElementsAre("Invalid response from update server"));

  // This fixture sets no public key, so the check ends before the question is put.
  page.AnnounceBuild(OWN_BUILD + 1);
  EXPECT_THAT(CheckNow(), ElementsAre("No key is set to verify the update with")) << "nothing to ask";

  // Nothing is expected to listen on port 9 here, so the connection fails.
  Set("Page", "http://127.0.0.1:9/");
  EXPECT_THAT(CheckNow(), ElementsAre("Failure connecting to Internet for update information"));
}

TEST_F(UpdateCheck, AtStartUpIsSilentWithoutNewsAndObeysTheOption) {
  page.Serve({"nonsense"});
  OpenBrowser();
  EXPECT_THAT(page.Requests(), SizeIs(1));

  ASSERT_TRUE(UnloadModule());
  standin::WriteSetting("CheckAtStartup", 0);
  OpenBrowser();
  // Still the one request of the first start: with the option off, the second start asks nothing.
  EXPECT_THAT(page.Requests(), SizeIs(1));
}

class Update : public UpdateCheck {
 protected:
  // The private key stays in the scratch folder for Publish to sign with; the module gets the
  // public one alone. No package is on the server until a test publishes one.
  Update() {
    folder.Run("openssl genrsa -out private.pem 2048");
    Set("PublicKey", folder.Run("openssl pkey -in private.pem -pubout"));
    Set("Server", server.Address());
    Set("User", Vsftpd::kUser);
    SetPassword(Vsftpd::kPassword);
    Set("Package", std::string(Vsftpd::kHome) + "/next.cmp");
    page.AnnounceBuild(OWN_BUILD + 1);
  }

  // Deleting a file that a test did not make merely fails, so the list covers all tests.
  ~Update() override {
    for (const char* name : {"DERovave.exe", "DERovave.exe.txt", "notes.txt", "extra.txt", "derovave.cmp"})
      DeleteFile(Installed(name).c_str());
    RemoveDirectory(Installed("taken").c_str());
  }

  // As docs/updates.md tells.
  void PublishRelease() {
    folder.Write("DERovave.exe", ReadBytes(Installed("updater_stub.exe")));
    folder.Write("notes.txt", "new");
    folder.Run(Format("'%s/pack-update' built.cmp DERovave.exe notes.txt", TOOLS_FOLDER));
    Publish(ReadBytes(folder / "built.cmp"));
  }

  // The signature is made from the file on the server, so the package must be written first. The
  // command runs in the server's folder, which is why the key goes by its full Linux path.
  void Publish(ByteSpan package) {
    server.Files().Write("next.cmp", package);
    server.Files().Run(Format("openssl dgst -sha256 -sign '%s' -out next.cmp.sig next.cmp",
                              LinuxPath(folder / "private.pem").c_str()));
  }

  // The pattern also finds a signature or any other file whose name goes on after derovave.cmp.
  static bool DownloadsAreGone() { return !CFileFind(Installed("derovave.cmp*")).Next(); }

  // Every file of the module's folder, by name: a short one's text, a long one's size and checksum.
  static std::map<std::string, std::string> InstalledFiles() {
    std::map<std::string, std::string> files;
    CFileFind find(Installed("*"));
    while (const std::optional<FolderEntry> entry = find.Next()) {
      if (entry->status.IsFolder()) continue;
      const Bytes contents = ReadBytes(Installed(entry->name));
      // Up to 64 bytes the text itself shows in a failed comparison; beyond that a checksum tells
      // changes apart.
      files[entry->name] = contents.size() <= 64
                               ? std::string(AsText(contents))
                               : Format("%zu bytes, CRC %08lx", contents.size(),
                                        crc32(0, contents.data(), static_cast<uInt>(contents.size())));
    }
    return files;
  }

  Vsftpd server;
};

TEST_F(Update, IsFetchedAtStartUpAndTheUpdaterRunsWhenThePluginGoes) {
  PublishRelease();
  ReplaceFileWith(Installed("notes.txt"), AsBytes("old"));
  LoadPlugin();
  host.PickMenuItem(standin::kBrowserMenuItem);
  EXPECT_EQ(ui::AnswerMessageBox(IDYES), kQuestion);
  EXPECT_EQ(ui::AnswerMessageBox(), kPending);
  ui::WaitUntilIdle();
  EXPECT_THAT(host.Frames(), SizeIs(1));
  // The files are already replaced while the plugin is still loaded; only the updater waits for it
  // to go.
  EXPECT_EQ(TextOf(Installed("notes.txt")), "new");
  EXPECT_TRUE(DownloadsAreGone());

  EXPECT_THAT(CheckNow(), ElementsAre(kPending));
  // With an update pending, the second check says so without asking the page again.
  EXPECT_THAT(page.Requests(), SizeIs(1));

  // The stub that was published as the updater leaves this record when it runs, so its absence
  // shows that the updater has not started.
  const std::string record = Installed("DERovave.exe.txt");
  EXPECT_FALSE(PathExists(record));
  host.UnloadPlugin();
  // Moving the record into place holds it for a moment against readers that do not share its deletion.
  std::optional<Bytes> written;
  ASSERT_TRUE(WaitUntil([&] { return (written = ReadWholeFile(record, 4096)).has_value(); }));
  EXPECT_EQ(AsText(*written), R"("C:\Brindlecove\DERovave.exe" C:\Brindlecove)");
}

TEST_F(Update, WithOneByteChangedOrNoSignatureNothingIsUnpacked) {
  PublishRelease();
  Bytes package = ReadBytes(server.Files() / "next.cmp");
  package[70] ^= 1;  // padding of a name: only the signature can tell
  // After 4 bytes of count, byte 70 is at offset 66 of the first name's 80, well past the 12
  // letters of DERovave.exe. Written without Publish, so the signature is still that of the
  // unchanged package.
  server.Files().Write("next.cmp", package);
  EXPECT_THAT(CheckNow(), ElementsAre(kQuestion, kUnsigned));

  PublishRelease();
  server.Files().Run("rm next.cmp.sig");
  EXPECT_THAT(CheckNow(), ElementsAre(kQuestion, kUnsigned));

  EXPECT_FALSE(PathExists(Installed("DERovave.exe")) || PathExists(Installed("notes.txt")));
  EXPECT_TRUE(DownloadsAreGone());
}

TEST_F(Update, IsAppliedWholeOrNotAtAll) {
  ReplaceFileWith(Installed("notes.txt"), AsBytes("old notes"));
  ReplaceFileWith(Installed("DERovave.exe"), AsBytes("old updater"));
  CreateDirectory(Installed("taken").c_str(), nullptr);
  // Taken with the old files in place. Each failure below must lead back to exactly this, with no
  // download or half-made file left over.
  const std::map<std::string, std::string> before = InstalledFiles();
  const TestEntry notes{"notes.txt", "new notes"}, updater{"DERovave.exe", "new updater"}, extra{"extra.txt", "new"};

  {
    // Open, as by a reader that does not share its deletion, after the two files before it have been moved in.
    const UniqueHandle locked(NullIfInvalid(CreateFile(Installed("DERovave.exe").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                       nullptr, OPEN_EXISTING, 0, nullptr)));
    ASSERT_TRUE(locked);
    // The locked file comes last, so notes.txt must get its old text back and extra.txt, which is
    // new, must go.
    Publish(BuildPackage({notes, extra, updater}));
    EXPECT_THAT(CheckNow(), ElementsAre(kQuestion, "Error writing DERovave.exe", kIncomplete)) << "locked";
    EXPECT_EQ(InstalledFiles(), before) << "locked";
  }

  const struct {
    const char* what;
    std::vector<TestEntry> entries;
    const char* told;
  } damaged[] = {
      {"a name that leaves the folder", {notes, {"..\\escaped.txt", "x"}, updater}, "Failure unpacking file"},
      {"a file that unpacks short", {notes, extra, {"DERovave.exe", "short", 6}}, "Failure unpacking file"},
      {"a folder in the way", {notes, updater, {"taken", "x"}}, "Error writing taken"},
  };
  for (const auto& [what, entries, told] : damaged) {
    Publish(BuildPackage(entries));
    EXPECT_THAT(CheckNow(), ElementsAre(kQuestion, told, kIncomplete)) << what;
    EXPECT_EQ(InstalledFiles(), before) << what;
  }
  // One folder up from C:\Brindlecove is the root of the drive.
  EXPECT_FALSE(PathExists(R"(C:\escaped.txt)"));

  // Where two entries name one file, installed before or not, the later one counts, however the system spells it: it
  // drops the dots and spaces that end a name.
  Publish(BuildPackage({notes, extra, updater, {"extra.txt. ", "newer"}, {"notes.txt.", "newer notes"}}));
  EXPECT_THAT(CheckNow(), ElementsAre(kQuestion, kPending));
  // Built from the state before, so a file left under one of the odd spellings would make the maps
  // differ.
  std::map<std::string, std::string> after = before;
  after.insert_or_assign("notes.txt", "newer notes");
  after.insert_or_assign("DERovave.exe", "new updater");
  after.insert_or_assign("extra.txt", "newer");
  EXPECT_EQ(InstalledFiles(), after);
}

TEST_F(Update, AFailedDownloadIsReportedInCheckNowAlone) {
  constexpr char kFailed[] = "Failure downloading update";
  // The server runs, but nothing has been published on it yet.
  EXPECT_THAT(CheckNow(), ElementsAre(kQuestion, kFailed)) << "no package";

  Publish(BuildPackage({{"notes.txt", "new"}}));
  // Writes plain text where SetPassword stores encrypted bytes.
  Set("Password", Vsftpd::kPassword);
  EXPECT_THAT(CheckNow(), ElementsAre(kQuestion, kFailed)) << "a password in the clear is not used";

  Set("Server", "127.0.0.9");
  EXPECT_THAT(CheckNow(), ElementsAre(kQuestion, kFailed)) << "no server";
  // After a No the check ends without a further word.
  EXPECT_THAT(CheckNow(IDNO), ElementsAre(kQuestion));

  // A fresh start meets the same dead server. The question still comes, but the failure brings no
  // box and the browser opens as usual.
  ASSERT_TRUE(UnloadModule());
  LoadPlugin();
  host.PickMenuItem(standin::kBrowserMenuItem);
  EXPECT_EQ(ui::AnswerMessageBox(IDYES), kQuestion);
  ui::WaitUntilIdle();
  EXPECT_THAT(host.Frames(), SizeIs(1)) << "silent at start-up";
  EXPECT_FALSE(PathExists(Installed("notes.txt")));
}

TEST_F(Update, APackageOfAnotherSizeThanListedIsKeptButNotUsed) {
  Publish(BuildPackage({{"notes.txt", "new"}}));
  // This server shares the folder of the real one but answers each RETR with five bytes, so the
  // listed size and the delivered one differ. Its root is that folder itself, hence the shorter
  // package path.
  StandInMachine liar({.folder = server.Files().Path(), .graphicsMachine = false});
  liar.On("RETR", [](MachineConnection& client) { client.Deliver("short"); });
  Set("Server", "127.0.0.2");
  Set("Package", "/next.cmp");
  EXPECT_THAT(CheckNow(), ElementsAre(kQuestion, "Failure downloading update"));
  EXPECT_EQ(TextOf(Installed("derovave.cmp")), "short");
}

}  // namespace
