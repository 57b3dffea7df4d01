/*
 * Gives each test a registered module, empty settings and a host, and checks at the end that
 * nothing is left behind. A test presets settings, opens the browser through the host's menu and
 * works the views of its newest frame. Those views are looked up anew at each call, so a replaced
 * window does no harm. TearDown closes the frames, unloads the module and then looks at what the
 * host has recorded.
 */
#include "tests/support/operator/module_test.h"

using testing::IsEmpty;

namespace {

// A worker that was asked to stop ends within moments even on a crowded machine.
constexpr std::chrono::seconds kUnloadingPatience(5);

}  // namespace

ModuleTest::ModuleTest() {
  // The static makes the registration happen once in the process, while the settings are cleared
  // for every test.
  [[maybe_unused]] static const bool registered = (standin::RegisterModule(standin::ModulePath()), true);
  standin::ClearSettings();
}

// The order matters: closing the frames can raise message boxes of its own, so they are dismissed
// a second time, and references are counted after the unloading, when the module has had its
// chance to release them.
void ModuleTest::TearDown() {
  EXPECT_THAT(ui::DismissEverything(), IsEmpty()) << "message boxes that the test did not answer";
  host.RestoreMembers();
  host.Start([this] { host.CloseFrames(); });
  EXPECT_THAT(ui::DismissEverything(), IsEmpty()) << "message boxes while the browser closed";
  EXPECT_TRUE(UnloadModule()) << "the module stays loaded";
  EXPECT_EQ(host.References(), 0) << "references on the host's objects";
  EXPECT_THAT(host.Violations(), IsEmpty());
  if (!expectsModuleFailures) {
    EXPECT_THAT(host.ModuleFailures(), IsEmpty());
  }
}

void ModuleTest::LoadPlugin() {
  if (!host.PluginObject()) host.LoadPlugin();
}

HWND ModuleTest::OpenBrowser(const std::string& path) {
  const std::pair<const char*, long> sizes[] = {
      {"FrameWidth", 830}, {"FrameHeight", 730}, {"TreePaneWidth", 200}, {"TreePaneHeight", 360}};
  for (const auto& [key, size] : sizes)
    if (!standin::ReadSetting(key)) standin::WriteSetting(key, size);
  // The browser learns its folder from this setting, so it is written before the browser opens.
  standin::WriteSetting("LastOpenFolder", path);
  const HWND frame = ReopenBrowser();
  ui::WaitUntilIdle();
  return frame;
}

HWND ModuleTest::ReopenBrowser() {
  LoadPlugin();
  // With one browser open already, the wait is for a second frame, not for the old one.
  const size_t before = host.Frames().size();
  host.PickMenuItem(standin::kBrowserMenuItem);
  ui::Await("the browser", [&] { return host.Frames().size() > before; });
  return Browser();
}

void ModuleTest::CloseBrowser() {
  const HWND frame = Browser();
  ui::Close(frame);
  ui::WaitUntilClosed(frame);
}

bool ModuleTest::UnloadModule() {
  // Tries the unloading again until it succeeds or the patience runs out.
  return WaitUntil([this] { return host.UnloadPlugin(); }, kUnloadingPatience);
}

HWND ModuleTest::Browser() {
  const std::vector<HWND> frames = host.Frames();
  if (frames.empty()) throw std::runtime_error("No browser is open");
  return frames.back();
}

ui::TreeView ModuleTest::Tree() { return ui::TreeView(ui::WaitForClass(WC_TREEVIEW, Browser())); }

ui::ListView ModuleTest::List() { return ListInMode(LVS_REPORT); }

ui::ListView ModuleTest::Pane() { return ListInMode(LVS_ICON); }

ui::ListView ModuleTest::ListInMode(DWORD mode) {
  HWND found = nullptr;
  ui::Await("a list view in the browser", [&] {
    for (const HWND list : host.Run([&] { return ui::VisibleWindows(Browser(), WC_LISTVIEW); }))
      if ((GetWindowLong(list, GWL_STYLE) & LVS_TYPEMASK) == mode) found = list;
    return found != nullptr;
  });
  return ui::ListView(found);
}

std::string ModuleTest::WriteMessage(const std::string& name, const standin::Scene& scene) {
  const std::string path = folder.Write(name);
  standin::SaveMessage(path, scene);
  return path;
}

// Returns at once if the host already lists such a call.
void ModuleTest::WaitForCall(const std::string& prefix) {
  ui::Await("the call " + prefix, [&] { return !host.Calls(prefix).empty(); });
}
