// The stand-in host converts nothing, so a call that it accepts had the right wire form.
#include <gmock/gmock.h>

#include "framework/error.h"
#include "host/application.h"
#include "standins/host/host.h"
#include "tests/support/scratch.h"

using namespace testing;

namespace {

class Wrappers : public Test {
 protected:
  Wrappers() {
    standin::ClearSettings();
    application.Attach(host.Application());
  }
  void TearDown() override {
    application.ReleaseDispatch();
    EXPECT_EQ(host.References(), 0);
    EXPECT_THAT(host.Violations(), IsEmpty());
  }

  standin::Host host;
  CTamsoApplication application;
};

TEST_F(Wrappers, ASettingOfAnotherTypeGivesTheDefault) {
  application.SetRegistryLong("Number", 7);
  application.SetRegistryString("Text", "8");
  EXPECT_EQ(application.GetRegistryLong("Number", 1), 7);
  EXPECT_EQ(application.GetRegistryLong("Text", 1), 1);
  EXPECT_EQ(application.GetRegistryString("Text", "none"), "8");
  EXPECT_EQ(application.GetRegistryString("Number", "none"), "none");
}

TEST_F(Wrappers, MissingObjectsAreNullAndMissingMembersRaise) {
  EXPECT_FALSE(application.ActiveScene());
  host.Show(standin::TitleScene("Title"), "C:\\a.tms");
  EXPECT_EQ(application.GetActiveCanvas()->GetDocumentBeingSaved(), "");

  host.MakeMissing("Canvas.DocumentBeingSaved");
  host.MakeMissing("Canvas.Update");
  host.MakeFailing("Canvas.Scene");
  const auto canvas = application.GetActiveCanvas();
  EXPECT_EQ(canvas->GetDocumentBeingSaved(), "C:\\a.tms");
  EXPECT_THAT([&] { canvas->Update(); },
              ThrowsMessage<COleException>(StrEq("Update: " + SystemErrorText(DISP_E_MEMBERNOTFOUND))));
  EXPECT_THAT([&] { canvas->GetScene(); }, ThrowsMessage<COleDispatchException>(StrEq("Canvas.Scene failed")));
}

TEST_F(Wrappers, PixelsCrossBothWays) {
  const auto image = application.Image();
  image->FromRGBA(Hex("010203 040506"), 1, 2, "BGR");
  HostPixels pixels = image->GetImageData();
  EXPECT_THAT(pixels.bytes, ElementsAreArray(Hex("040506FF 010203FF")));
  EXPECT_EQ(pixels.height, 2);

  image->FromRGBA(Hex("01020304"), 1, 1);
  EXPECT_THAT(image->GetImageData().bytes, ElementsAreArray(Hex("03020104")));
  EXPECT_THROW(image->FromRGBA(Hex("01020304"), 2, 1), COleException) << "the block is too short";
}

TEST_F(Wrappers, TheRarerMembersHaveTheirWireForms) {
  const ScratchFolder folder;
  const std::string path = folder / "a.tms";
  standin::SaveMessage(path, standin::TitleScene("Title"));
  EXPECT_FALSE(application.HasSerialized(path, IID_IUnknown));
  EXPECT_FALSE(application.ReadOrrelan(path));
  application.Open(path);

  const auto scene = application.ActiveScene();
  scene->Select("Global Light", true, false, true);
  EXPECT_THAT(host.Calls("Scene.Select"), ElementsAre(R"(Scene.Select("Global Light", 5))"));
  Bytes pixel = Hex("01020304");
  scene->SetBackgroundRGBA(1, 1, "BGRA", pixel);
  EXPECT_EQ(scene->GetResolution()->GetSize()->GetWidth(), 720);
  application.GetActiveCanvas()->SetPixelAspect(1.0);
  application.RegisterObjectProperty("Set", "Name", 0, "", {}, "");
}

}  // namespace
