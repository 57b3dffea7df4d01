// The base of every test that works the built module as an operator does. See docs/standins.md.
#pragma once

#include <gmock/gmock.h>

#include "standins/host/host.h"
#include "tests/support/dropped_failures.h"
#include "tests/support/operator/controls.h"
#include "tests/support/operator/input.h"
#include "tests/support/operator/views.h"
#include "tests/support/scratch.h"
#include "tests/support/waiting.h"

// Starts with the module registered, no settings and a running host that has not loaded the plug-in yet. Ends by
// closing everything, and fails on a message box that was not answered, a host call in the wrong form, a failed call
// into the module, a leaked host reference or a module that does not unload.
class ModuleTest : public testing::Test {
 protected:
  ModuleTest();
  void TearDown() override;

  // Preset settings before this: the plug-in reads its options once. Does nothing when it is loaded already.
  void LoadPlugin();
  // Opens a roomy browser on the folder and gives its MDI frame. Sizes that the test has preset are kept.
  HWND OpenBrowser(const std::string& path);
  HWND OpenBrowser() { return OpenBrowser(folder.Path()); }
  // With the settings just as they are.
  HWND ReopenBrowser();
  void CloseBrowser();
  // Unloads the plug-in and answers whether the module leaves the process within a few seconds, as a host that frees
  // unused libraries again later sees it: a worker that the module left to finish alone keeps it loaded until the
  // worker ends. A leaked reference or a worker that never ends keeps it for good.
  [[nodiscard]] bool UnloadModule();

  // Of the newest browser.
  HWND Browser();
  ui::TreeView Tree();
  // Whichever list fills the right-hand pane now.
  ui::ListView List();
  ui::ListView Pane();

  // Writes a message into the folder and gives its path.
  std::string WriteMessage(const std::string& name, const standin::Scene& scene = standin::TitleScene("Title"));
  void WaitForCall(const std::string& prefix);

  ScratchFolder folder;
  standin::Host host;
  // For a test that makes a call into the module fail; see Host::ModuleFailures.
  bool expectsModuleFailures = false;

 private:
  ui::ListView ListInMode(DWORD mode);
};
