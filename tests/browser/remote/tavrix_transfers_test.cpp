#include <dlgs.h>

#include "framework/file.h"
#include "tests/browser/remote/tavrix_test.h"

using standin::Mishap;
using standin::Picture;
using testing::ElementsAre;

namespace {

constexpr char kImportFile[] = R"(C:\TavrixImport.TGA)";
constexpr char kProgress[] = "Getting File From Tavrix";
// The dot begins a still's ID, so this matches the fetch of a whole still but not that of a
// thumbnail, which has "TN" there.
constexpr char kFetch[] = "ReceiveImage RGBA STILL .";

class TavrixTransfersTest : public TavrixTest {
 protected:
  // What a download should give: the colours as they are and the alpha inverted. At (10, 5) the
  // fixture stores an alpha of 15, and the download has 240.
  Picture Downloaded() const {
    return Picture::Generate(picture.width, picture.height,
                             [this](int x, int y) { return picture.At(x, y) ^ 0xFF000000; });
  }
  void SaveTo(const std::string& path) {
    List().Choose({".9"}, "Save To File...");
    ui::AnswerFileDialog(path);
  }
  void WaitForFile(const std::string& path) {
    ui::Await(path, [&] { return PathExists(path); });
  }
  HWND OpenRecord(const std::string& command) {
    List().Choose({".9"}, command);
    return ui::WaitForWindow("Tavrix Record Data");
  }
};

TEST_F(TavrixTransfersTest, SavedFilesOpenElsewhereWithTheirPixels) {
  OpenStore();
  List().Choose({".9"}, "Save To File...");
  const HWND dialog = ui::WaitForWindow("Save As");
  // The newer style of the Save As dialog takes the name in the combo box cmb13, the older one in
  // the edit field edt1.
  const int nameBox = IsWindowVisible(GetDlgItem(dialog, cmb13)) ? cmb13 : edt1;
  ui::SetText(dialog, nameBox, folder / "still.tga");
  // The name typed above ends in .tga, and the type is picked after it. The wait for still.jpg
  // shows that the picked type decides the extension.
  ui::ChooseComboItem(dialog, cmb1, "JPG Files (*.jpg)");
  ui::Click(dialog, IDOK);
  WaitForFile(folder / "still.jpg");
  for (const char* name : {"still.tga", "still.tif", "still.bmp"}) {
    SaveTo(folder / name);
    WaitForFile(folder / name);
  }

  // ImageMagick unpacks each file to raw pixels, as a reader independent of the code under test.
  // With -auto-orient the rows come out upright whichever way the TGA and TIFF files store them.
  // The BMP is compared without alpha.
  folder.Run("for type in tga tif; do convert still.$type -auto-orient rgba:$type; done; convert still.bmp rgb:bmp");
  EXPECT_TRUE(ReadBytes(folder / "tga") == Downloaded().ToBytes("RGBA"));
  EXPECT_TRUE(ReadBytes(folder / "tif") == Downloaded().ToBytes("RGBA"));
  EXPECT_TRUE(ReadBytes(folder / "bmp") == picture.ToBytes("RGB"));
  // JPEG loses detail, so it is held against the BMP by the mean difference. The expression prints
  // 1 when that is below 0.01.
  EXPECT_EQ(folder.Run("convert still.jpg still.bmp -compose difference -composite -format '%m %[fx:mean<0.01]' info:"),
            "JPEG 1");
}

TEST_F(TavrixTransfersTest, StillReachesTheSceneAndALeftoverNever) {
  OpenStore();
  host.Show(standin::TitleScene("Title"));
  size_t count = 0;
  for (const auto& [command, kind] :
       {std::pair("Import Graphic", 6), {"Set Background", 7}, {"Set Background Size To Fit", 8}}) {
    List().Choose({".9"}, command);
    ++count;
    // The import has ended only when the host has counted it and the temporary file is gone. The
    // next command writes to the same path.
    ui::Await("the import", [&] { return host.Imports().size() == count && !PathExists(kImportFile); });
    EXPECT_EQ(host.Imports().back().kind, kind);
    EXPECT_TRUE(host.Imports().back().picture == Downloaded());
  }
  // Three commands ran, and only one of them named an object.
  EXPECT_THAT(host.Calls("Object.Name ="), ElementsAre(R"(Object.Name = ".9")"));

  // A read-only file already lies at the import path, so the new still cannot be written. The
  // count must stay at 3, or the host has been given the old file in place of .10.
  ASSERT_TRUE(standin::SavePicture(picture, kImportFile) && SetFileAttributes(kImportFile, FILE_ATTRIBUTE_READONLY));
  List().Choose({".10"}, "Import Graphic");
  EXPECT_EQ(ui::AnswerMessageBox(), R"(Could not write C:\TavrixImport.TGA)");
  ui::WaitUntilIdle();
  EXPECT_EQ(host.Imports().size(), 3u);
  SetFileAttributes(kImportFile, FILE_ATTRIBUTE_NORMAL);

  // The length is given because the reply ends in a zero byte, 11 characters and the zero, which a
  // plain string literal would lose. The size it declares is 4.9 billion pixels, more than 32 bits
  // can count.
  server.Arrange({kFetch, Mishap::kReplace, 0, std::string("70000x70000\0", 12)});
  List().Choose({".10"}, "Import Graphic");
  EXPECT_EQ(ui::AnswerMessageBox(), "Could not get the still from the Tavrix");
  EXPECT_FALSE(ui::FindByCaption(kProgress));
}

TEST_F(TavrixTransfersTest, StalledRecordEditIsRepeatedAndSparesTheLastSavedFile) {
  OpenStore();
  SaveTo(folder / "still.tga");
  WaitForFile(folder / "still.tga");
  // Marks the file saved last. If the fetch made for the edit below wrote to that path again, the
  // text would be gone.
  folder.Write("still.tga", "mine");

  const HWND dialog = OpenRecord("Edit Record...");
  EXPECT_EQ(ui::Text(dialog, IDC_RECORD_DATE) + ' ' + ui::Text(dialog, IDC_RECORD_TIME), "01/02/2004 09:05:00");
  // A refused ID leaves the dialog open, so the same window is used for the next try.
  for (const auto& [id, message] :
       {std::pair(" ", "ID cannot be left blank"), {"1.2", "Invalid ID, must be all digits starting with a '.'"}}) {
    ui::SetText(dialog, IDC_RECORD_ID, id);
    ui::Click(dialog, IDOK);
    EXPECT_EQ(ui::AnswerMessageBox(), message);
  }
  ui::SetText(dialog, IDC_RECORD_ID, " 77 ");
  ui::SetText(dialog, IDC_DESCRIPTION, "a\tb");
  ui::Click(dialog, IDOK);
  EXPECT_THAT(ui::AnswerMessageBox(), testing::HasSubstr("control characters"));
  ui::SetText(dialog, IDC_DESCRIPTION, " Horse ");
  ui::Screenshot("tavrix_record", dialog);
  server.Arrange({kFetch, Mishap::kStall, 9000});
  ui::Click(dialog, IDOK);

  WaitForCommands("pixels", 1);
  const standin::Still edited = server.Find("77").value();
  EXPECT_EQ(edited.description, "Horse");
  // The fields left empty in the fixture come back from the edit as single blanks.
  EXPECT_THAT(edited.fields, ElementsAre("Sports", " ", "three", " ", " ", " ", " ", "eight"));
  // The alpha is as it was at the start, so the inversion made on the way down is undone on the
  // way up.
  EXPECT_TRUE(edited.picture == picture);
  EXPECT_EQ(AsText(ReadBytes(folder / "still.tga")), "mine");
}

TEST_F(TavrixTransfersTest, CanvasIsSentAtTheServersSizeAndLeftAsItWas) {
  standin::Scene scene{.width = 96, .height = 64, .background = picture};
  host.Show(scene);
  // Taken while the scene has the server's 96 x 64. The scene is then made 720 x 486, and the
  // client must arrive at this same picture from there.
  const Picture expected = host.CanvasPicture();
  scene.width = 720, scene.height = 486, scene.pixelAspect = 0.9;
  host.Show(scene);
  const auto format = [&] {
    const standin::Scene now = host.StageOf()->scene;
    return std::tuple(now.width, now.height, now.pixelAspect);
  };
  OpenStore();

  // The call fails while the canvas is being read, and the scene must still have its own format
  // afterwards.
  host.MakeFailing("Image.GetImageData");
  List().Choose({}, "Save Canvas...");
  EXPECT_EQ(ui::AnswerMessageBox(), "Image.GetImageData failed");
  EXPECT_EQ(format(), std::tuple(720, 486, 0.9));
  host.RestoreMembers();

  const HWND dialog = OpenRecord("Save Canvas...");
  // The format is already back while the dialog waits for the operator, not only after the
  // sending.
  EXPECT_EQ(format(), std::tuple(720, 486, 0.9));
  ui::SetText(dialog, IDC_RECORD_ID, ".5");
  ui::Click(dialog, IDOK);
  WaitForCommands("pixels", 1);
  EXPECT_TRUE(server.Find(".5").value().picture == expected);
  ui::Await("the notice to go", [] { return !ui::FindByCaption("Sending File To Tavrix"); });
}

TEST_F(TavrixTransfersTest, StalledTransferEndsWithCancelOrTheBrowser) {
  OpenStore();
  for (const bool cancel : {true, false}) {
    server.Arrange({"header", Mishap::kStall});
    ui::Click(OpenRecord("Edit Record..."), IDOK);
    const HWND notice = ui::WaitForWindow("Sending File To Tavrix");
    WaitForCommands("header", cancel ? 1 : 2);
    EXPECT_EQ(ui::Text(notice, IDC_PUT_FILE_TEXT), "Sending .9, Please Wait...");
    ui::Screenshot("tavrix_sending", notice);
    if (cancel) ui::Click(notice, IDCANCEL);

    // The client repeats a stalled fetch, so one stall would let the second try through. Thirty
    // keep the transfer hanging until it is ended below.
    for (int retry = 0; retry < 30; ++retry) server.Arrange({"ReceiveImage RGBA STILL .10", Mishap::kStall, 9000});
    List().Choose({".10"}, "Import Graphic");
    const HWND progress = ui::WaitForWindow(kProgress);
    // Asking for another still has taken the sending notice away, including in the second round,
    // where nobody pressed its Cancel.
    EXPECT_FALSE(IsWindow(notice));
    ui::Await("the bar", [&] { return SendDlgItemMessage(progress, IDC_GET_FILE_PROGRESS, PBM_GETPOS, 0, 0) > 0; });
    ui::Screenshot("tavrix_progress", progress);
    cancel ? ui::Click(progress, IDCANCEL) : CloseBrowser();
    ui::WaitUntilClosed(progress);
    // Cancel ends the transfer but leaves one connection open, while closing the browser leaves
    // none.
    WaitForConnections(cancel ? 1 : 0);
  }
}

}  // namespace
