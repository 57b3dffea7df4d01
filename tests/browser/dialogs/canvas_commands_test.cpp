/*
 * Runs the browser commands that work through the host's canvas: updating thumbnails, saving the
 * canvas, extracting graphics and setting a background clip. The tests prepare files and a scene,
 * choose a command from the list, and then compare the files, the host's recorded calls or its
 * stage. Several make the host fail first and retry after restoring it. Dialogs stay open after a
 * refusal, so one handle serves a series of attempts.
 */
#include "framework/file.h"
#include "media/tags/file_tags.h"
#include "resources/names.h"
#include "resources/resource.h"
#include "tests/support/operator/module_test.h"
#include "tests/support/pictures/pictures.h"

using testing::ElementsAre;
using testing::Pair;

namespace {

class CanvasCommands : public ModuleTest {
 protected:
  HWND Open(const ui::Texts& files, const std::string& caption) {
    List().Choose(files, caption + "...");
    return ui::WaitForWindow(caption);
  }
  // Returns without waiting, because a refused name brings up a message box that the caller has to
  // answer first.
  static void SaveAs(HWND dialog, const std::string& name) {
    ui::SetText(dialog, IDC_SAVE_NAME, name);
    ui::Click(dialog, IDOK);
  }
};

// Gives a 48 by 32 RGBA picture node, whose known pixels let the extracted file be checked for
// orientation.
standin::Node Graphic(const std::string& name) {
  const auto picture = standin::Picture::FromBytes(48, 32, "RGBA", TestPicture({48, 32}, 32).Pixels());
  return {.type = standin::kImageNode, .name = name, .image = picture};
}

}  // namespace

TEST_F(CanvasCommands, UpdateThumbnailsPassesOverWhatTheHostCannotOpen) {
  folder.Write("a.tms", "damaged");
  const std::string message = WriteMessage("b.tms"), grey = folder.Write(".0001", Hex("00 00 01 F4"));
  standin::SaveMachineMessage(folder / ".0002", standin::TitleScene("Machine"));
  OpenBrowser();
  ExpectDroppedFailures(1);  // a.tms
  List().Choose({".0001", ".0002", "a.tms", "b.tms"}, "Update Thumbnails");
  ui::WaitUntilIdle();
  EXPECT_EQ(ReadMessageThumbnails(message).jpegs.size(), 1u);
  EXPECT_EQ(ReadMessageThumbnails(folder / ".0002").jpegs.size(), 1u);
  EXPECT_EQ(AsText(ReadBytes(folder / "a.tms")), "damaged");
  // Both .0001 and .0002 were chosen, yet one call is expected: the four bytes of .0001 do not
  // reach the host's reader, and the thumbnail in .0002 shows which file did.
  EXPECT_THAT(host.Calls("Application.ReadOrrelan"), testing::SizeIs(1));
}

// As on a full disk: each picture that the host saves is cut short, and the host says so.
TEST_F(CanvasCommands, UpdateThumbnailsKeepsTheMessageAsItWasWhenTheHostCannotSave) {
  const std::string message = WriteMessage("b.tms", standin::TitleScene("Moving", 30));
  OpenBrowser();
  List().Choose({"b.tms"}, "Update Thumbnails");
  ui::WaitUntilIdle();
  // A first, successful update provides thumbnails worth losing. The snapshot of the folder is
  // taken after it, so the failed second update must leave precisely this state.
  const MessageThumbnails good = ReadMessageThumbnails(message);
  ASSERT_EQ(good.jpegs.size(), 4u);
  const auto before = folder.Files();

  host.FillDisk();
  host.ClearCalls();
  List().Choose({"b.tms"}, "Update Thumbnails");
  EXPECT_EQ(ui::AnswerMessageBox(), std::string("Cannot write to ") + fixed_path::kRenderedThumbnail);
  ui::WaitUntilIdle();
  // The command gives up at the first failed save instead of trying the other three pictures.
  EXPECT_THAT(host.Calls("Image.Save"), testing::SizeIs(1));
  EXPECT_EQ(folder.Files(), before);
  EXPECT_EQ(ReadMessageThumbnails(message).jpegs, good.jpegs);
  EXPECT_FALSE(PathExists(fixed_path::kRenderedThumbnail));
  // Rendering steps through the message, so the host must be put back to its first frame even
  // after a failure.
  EXPECT_EQ(host.StageOf()->frame, 0);
}

TEST_F(CanvasCommands, SaveCanvasAsAHostMessage) {
  const std::string old = WriteMessage("old.TMS", standin::TitleScene("Old"));
  OpenBrowser();
  host.Show(standin::TitleScene("Canvas"));
  const HWND dialog = Open({"old.TMS"}, "Save Canvas");
  ui::Screenshot("save_canvas", dialog);
  // The dialog proposes the selected file's name, so a plain OK already meets the overwrite
  // question. Answering No leaves the dialog open for another name.
  ui::Click(dialog, IDOK);
  EXPECT_EQ(ui::AnswerMessageBox(IDNO), "old.TMS exists, Overwrite ?");
  SaveAs(dialog, "  ");
  EXPECT_EQ(ui::AnswerMessageBox(), "No file name entered");
  // The blanks are trimmed and the extension is added, so " show1 " is saved as show1.tms.
  SaveAs(dialog, " show1 ");
  ui::WaitUntilIdle();
  EXPECT_EQ(standin::LoadMessage(folder / "show1.tms").description, "Canvas");
  EXPECT_EQ(standin::LoadMessage(old).description, "Old");

  ui::Click(Open({"old.TMS"}, "Save Canvas"), IDOK);
  ui::AnswerMessageBox(IDYES);
  ui::WaitUntilIdle();
  EXPECT_EQ(standin::LoadMessage(old).description, "Canvas");
}

TEST_F(CanvasCommands, SaveCanvasAsAMachineMessage) {
  standin::WriteSetting("MakeThumbnailsOnMsgSave", 1);
  // The selected file has a machine name, which makes the dialog expect a message number: "7" is
  // saved as .0007.
  folder.Write(".0001");
  OpenBrowser();
  host.Show(standin::TitleScene("Canvas"));
  const HWND dialog = Open({".0001"}, "Save Canvas");
  // Five digits, a leading dot and a folder part are each refused before the host is asked to
  // export.
  for (const char* name : {"12345", ".123", "up\\"}) {
    SaveAs(dialog, name);
    EXPECT_EQ(ui::AnswerMessageBox(), "Invalid Orrelan file name") << name;
  }
  host.HideMessageWindow();
  SaveAs(dialog, "7");
  EXPECT_EQ(ui::AnswerMessageBox(), "Cannot find the Tamso message window");
  host.HideMessageWindow(false);
  host.MakeFailing("Window.Export");
  SaveAs(dialog, "7");
  EXPECT_EQ(ui::AnswerMessageBox(), "Cannot write to " + folder / ".0007");
  host.RestoreMembers();
  SaveAs(dialog, "7");
  ui::WaitUntilIdle();
  EXPECT_EQ(standin::LoadMachineMessage(folder / ".0007").value().description, "Canvas");
  EXPECT_EQ(ReadMessageThumbnails(folder / ".0007").jpegs.size(), 1u);
}

TEST_F(CanvasCommands, ExtractedGraphicsAreUprightAndStayInTheirFolder) {
  folder.Write("bad.tms", "damaged");
  WriteMessage("news.tms",
               {.nodes = {Graphic("Logo"), {.name = "Text"}, Graphic("logo"), Graphic(R"(..\up)"), Graphic("NUL")}});
  OpenBrowser();
  for (const std::string format : {"TGA", "BMP", "JPG", "TIFF"}) {
    // Announced in every round, as the damaged message is read anew for each format.
    ExpectDroppedFailures(1);  // bad.tms
    const HWND dialog = Open({"bad.tms", "news.tms"}, "Extract Graphics");
    if (format == "TGA") {
      ui::Click(dialog, IDOK);
      EXPECT_EQ(ui::AnswerMessageBox(), "No format selected");
      ui::Screenshot("extract_graphics", dialog);
    }
    // A subfolder per format keeps the rounds apart, so one round's files cannot cause name
    // clashes in the next.
    ui::SetText(dialog, IDC_EXTRACT_FOLDER, ui::Text(dialog, IDC_EXTRACT_FOLDER) + '\\' + format);
    ui::ChooseComboItem(dialog, IDC_EXTRACT_FORMAT, format);
    ui::Click(dialog, IDOK);
    ui::WaitUntilIdle();
    EXPECT_TRUE(ShowsTestPicture(ReadWithMagick(folder, format + "/news_Graphics/Logo." + format))) << format;
  }
  // The C locale sorts by byte value, which fixes the order as dot, capital, underscore, small
  // letter.
  EXPECT_EQ(folder.Run("cd TGA; find . -type f | LC_ALL=C sort | sed 's|./news_Graphics/||'"),
            ".._up.TGA\nLogo.TGA\n_NUL.TGA\nlogo (2).TGA\n");
  // Checks the alpha of the last column in row 0 by itself: 255 - 192 = 63.
  EXPECT_EQ(ReadWithMagick(folder, "TGA/news_Graphics/Logo.TGA").Pixel(47, 0)[3], 255 - 192);
}

TEST_F(CanvasCommands, TwoClipsShareOneBackgroundObject) {
  folder.Write("a.avi");
  const std::string second = folder.Write("b.avi");
  OpenBrowser();
  host.RenderByItself(false);
  host.Show({});
  for (const char* clip : {"a.avi", "b.avi"}) {
    List().Choose({clip}, "Set Clip To Background");
    ui::WaitUntilIdle();
  }
  const std::vector<standin::Node> nodes = host.StageOf()->scene.nodes;
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].name, "Background Clip");
  EXPECT_EQ(nodes[0].outTime, 149);
  // The second clip takes over the existing node, so its path replaces that of a.avi and no second
  // node appears.
  EXPECT_THAT(nodes[0].properties, ElementsAre(Pair("FileName", second), Pair("LastRender", "-1")));
  EXPECT_EQ(host.Calls("Canvas.Update").size(), 2u);
}
