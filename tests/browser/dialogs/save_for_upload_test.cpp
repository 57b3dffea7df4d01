// Save Canvas as the graphics-machine view sets it up.
#include "browser/dialogs/save_canvas_dialog.h"
#include "framework/file.h"
#include "framework/path.h"
#include "resources/resource.h"
#include "tests/support/absent_frame.h"
#include "tests/support/operator/module_test.h"

namespace {

class FrameAroundHost final : public AbsentFrame {
  HWND FindHostMessageWindow() const override { return standin::Host::Current().MessageWindow(); }
};

}  // namespace

TEST_F(ModuleTest, SavingForAnUploadReplacesOnlyALeftoverBesideTheModule) {
  const TemporaryFile leftover(GetFolderPart(standin::ModulePath()) + ".0007");
  ASSERT_TRUE(ReplaceFileWith(leftover.Path(), AsBytes("leftover")));
  host.Show(standin::TitleScene("Canvas"));
  const auto saved = std::make_shared<std::string>();
  ui::Act([this, saved] {
    FrameAroundHost frame;
    CQuorvaneDoc document(CTamsoApplication(ComPtr(host.Application())), frame);
    CSaveCanvasDialog dialog(CWnd(), document, folder.Path());
    dialog.UseModuleFolder();
    dialog.AllowOrrelanOnly();
    dialog.SetTarget("news.tms");
    if (dialog.DoModal() == IDOK) *saved = dialog.GetFileName();
  });
  const HWND dialog = ui::WaitForWindow("Save Canvas");
  EXPECT_FALSE(ui::IsEnabled(dialog, IDC_SAVE_AS_TAMSO));
  EXPECT_EQ(ui::Text(dialog, IDC_SAVE_NAME), "");
  for (const char* name : {R"(..\7)", "c:7"}) {
    ui::SetText(dialog, IDC_SAVE_NAME, name);
    ui::Click(dialog, IDOK);
    EXPECT_EQ(ui::AnswerMessageBox(), "Invalid file name") << name;
  }
  ui::SetText(dialog, IDC_SAVE_NAME, "7");
  ui::Click(dialog, IDOK);
  ui::WaitUntilIdle();
  EXPECT_STRCASEEQ(saved->c_str(), leftover.Path().c_str());
  EXPECT_EQ(standin::LoadMachineMessage(leftover.Path()).value().description, "Canvas");
}
