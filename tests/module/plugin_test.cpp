// The plug-in as the host drives it.
#include "framework/file.h"
#include "framework/scope.h"
#include "framework/text.h"
#include "media/tags/file_tags.h"
#include "resources/names.h"
#include "tests/support/operator/module_test.h"

using namespace testing;

namespace {

class PluginTest : public ModuleTest {
 protected:
  // The count is read from the saved file, so it shows what reached the disk rather than what was
  // drawn. A message without thumbnails gives 0.
  size_t PicturesAfterSaving(const std::string& name) {
    host.SaveAs(folder / name);
    return ReadMessageThumbnails(folder / name).jpegs.size();
  }
};

TEST_F(PluginTest, RegistersInOrderAndAsksForItsFrame) {
  ReopenBrowser();
  // The name must match exactly at the start of the call, while the kind may stand anywhere in it,
  // which leaves the remaining arguments open.
  const auto property = [](const std::string& name, const std::string& kind) {
    return AllOf(
        StartsWith(R"(Application.RegisterObjectProperty("Brindlecove Properties", ")" + name + R"(", 0, "", )"),
        HasSubstr(kind));
  };
  // ElementsAre fixes order and number alike: one object, one menu item, six properties and the
  // editor, nine calls with nothing between them.
  EXPECT_THAT(host.Calls("Application.Register"),
              ElementsAre(R"(Application.RegisterObject("AVIBackground"))",
                          R"(Application.RegisterMenuItem("Brindlecove", "Tools|KRX Event", "Quorvane"))",
                          property("Prop1", "TamsoGlobalLight"), property("Prop2", "TamsoGlobalLight"),
                          property("Prop3", "TamsoGlobalLight"), property("Prop4", "TamsoGlobalLight"),
                          property("FileName", "AVIBackground"), property("LastRender", "AVIBackground"),
                          AllOf(HasSubstr("Editor(\"Brindlecove Properties\""), HasSubstr(kEditorProgId))));
  EXPECT_THAT(host.Calls("Application.MDIFrame"),
              ElementsAre(R"(Application.MDIFrame("Brindlecove", 10, 10, 600, 400, 1024, 768, 200, 100, )"
                          R"("Morvek.Tamso.Quorvane.Control.1"))"));
  EXPECT_THAT(host.Calls("Application.Context"), ElementsAre(HasSubstr(kPluginProgId)));
}

TEST_F(PluginTest, AFailingHostGetsItsErrorBack) {
  expectsModuleFailures = true;
  LoadPlugin();
  // The member starts failing only after the plug-in has loaded, so it is the menu command that
  // meets the error.
  host.MakeFailing("Application.MDIFrame");
  host.PickMenuItem(standin::kBrowserMenuItem);
  EXPECT_THAT(host.ModuleFailures(), ElementsAre(HasSubstr("Application.MDIFrame failed")));
}

TEST_F(PluginTest, SavingWritesThumbnailsOnlyWhileABrowserIsOpen) {
  standin::WriteSetting("MakeThumbnailsOnMsgSave", 1);
  LoadPlugin();
  standin::Scene scene = standin::TitleScene("Moving", 30);
  // This node is there for the content flags, which must be saved even when no thumbnails are.
  scene.nodes.push_back({.type = standin::kMixNode});
  host.Show(scene);
  // An odd place to stand, so that the check after the next save can tell whether the frame was
  // put back.
  host.SetFrame(7);
  EXPECT_EQ(PicturesAfterSaving("none.tms"), 0u);
  EXPECT_EQ(ReadMessageSummary(folder / "none.tms").contentFlags, kMixContent);

  // Two browsers opened and one closed leave one. Closing either must not switch thumbnails off
  // for the other.
  OpenBrowser();
  OpenBrowser();
  CloseBrowser();
  // The log is cleared so that the index into the SetFrame calls below counts from this save.
  host.ClearCalls();
  const size_t pictures = PicturesAfterSaving("some.tms");
  EXPECT_EQ(pictures, 4u) << "frame 0, two further key frames and the end, for the browser that is left";
  // Four pictures need four frame changes, so index 3 is the last of them, at the end of the
  // 30-frame scene. Putting frame 7 back comes after that.
  EXPECT_EQ(host.Calls("Canvas.SetFrame")[pictures - 1], "Canvas.SetFrame(30)");
  EXPECT_EQ(host.StageOf()->frame, 7);
  folder.Write("first.jpg", ReadMessageThumbnails(folder / "some.tms").jpegs.at(0));
  EXPECT_EQ(folder.Run("identify -format '%m %wx%h' first.jpg"), "JPEG 100x75");
  EXPECT_FALSE(PathExists(fixed_path::kRenderedThumbnail));

  // A leftover that cannot be deleted is some other message's picture.
  ASSERT_TRUE(ReplaceFileWith(fixed_path::kRenderedThumbnail, AsBytes("stale")));
  {
    // While this handle is open the file can't be deleted, so the save must do without thumbnails
    // rather than take "stale" for its own picture. The block ends the hold before the next step.
    const auto held = CFile::Open(fixed_path::kRenderedThumbnail, CFile::Mode::kUpdate);
    EXPECT_EQ(PicturesAfterSaving("stale.tms"), 0u);
  }
  CloseBrowser();
  EXPECT_EQ(PicturesAfterSaving("closed.tms"), 0u);
}

TEST_F(PluginTest, SavingLeavesTheThumbnailFileThatAnotherHostHolds) {
  standin::WriteSetting("MakeThumbnailsOnMsgSave", 1);
  OpenBrowser();
  host.Show(standin::TitleScene("Still"));
  // Nobody owns this mutex, so its mere existence has to count as the other host's claim. Number 0
  // stands for the first thumbnail file.
  const UniqueHandle otherHost(CreateMutex(nullptr, FALSE, Format(kRenderedThumbnailClaimFormat, 0).c_str()));
  ASSERT_TRUE(ReplaceFileWith(fixed_path::kRenderedThumbnail, AsBytes("the other's picture")));
  // Removes the file however the checks below turn out, as other tests expect the path to be free.
  const ScopeExit remove([] { DeleteFile(fixed_path::kRenderedThumbnail); });

  EXPECT_EQ(PicturesAfterSaving("still.tms"), 1u);
  // With number 0 claimed, the plug-in moves on to number 1, draws there and deletes that file
  // afterwards. The one picture still ends up in the message.
  EXPECT_THAT(host.Calls("Image.Save"), ElementsAre(StartsWith(R"(Image.Save("c:\QuorvanePlugin1.jpg")")));
  EXPECT_EQ(AsText(ReadBytes(fixed_path::kRenderedThumbnail)), "the other's picture");
  EXPECT_FALSE(PathExists(Format(fixed_path::kSpareRenderedThumbnail, 1)));
}

TEST_F(PluginTest, SavingOnAFullDiskWritesNoThumbnailsAndTellsTheHost) {
  standin::WriteSetting("MakeThumbnailsOnMsgSave", 1);
  OpenBrowser();
  standin::Scene scene = standin::TitleScene("Still");
  scene.nodes.push_back({.type = standin::kMixNode});
  host.Show(scene);
  // This save shows that the scene yields a picture while there is room. The next one goes to the
  // same name, so its 0 also shows that the old thumbnail isn't carried over.
  EXPECT_EQ(PicturesAfterSaving("full.tms"), 1u);

  // Set only now, so the save above still has to pass without failures.
  expectsModuleFailures = true;
  host.FillDisk();
  EXPECT_EQ(PicturesAfterSaving("full.tms"), 0u);
  EXPECT_THAT(host.ModuleFailures(),
              ElementsAre(HasSubstr(std::string("Cannot write to ") + fixed_path::kRenderedThumbnail)));
  // No half-written picture may stay behind, and the content flags still have to reach the
  // message.
  EXPECT_FALSE(PathExists(fixed_path::kRenderedThumbnail));
  EXPECT_EQ(ReadMessageSummary(folder / "full.tms").contentFlags, kMixContent);
}

TEST_F(PluginTest, LoadingMovesToTheSnapFrameWhenAllAgree) {
  const std::string path = WriteMessage("snap.tms", standin::TitleScene("Moving", 30));
  // The snap frame applies only if the option and the message both say so: 1 and true lead to
  // frame 12, while either one alone leaves frame 0.
  for (const auto& [option, enabled, frame] : {std::tuple(1, true, 12), {1, false, 0}, {0, true, 0}}) {
    standin::WriteSetting("AdvanceToSnapFrame", option);
    // Each round rewrites the tag in the same file. The plug-in is loaded after that and unloaded
    // at the end, so no round inherits anything from the one before.
    ASSERT_TRUE(WriteMessageInfoTag(path, {.snapFrame = 12, .snapEnabled = enabled}));
    LoadPlugin();
    host.Open(path);
    EXPECT_EQ(host.StageOf()->frame, frame);
    host.UnloadPlugin();
  }
}

}  // namespace
