#pragma once

#include <algorithm>

#include "framework/file.h"
#include "framework/text.h"
#include "options/connection_record.h"
#include "resources/resource.h"
#include "standins/machine/machine.h"
#include "standins/samples/machine/machine_files.h"
#include "tests/support/operator/module_test.h"
#include "tests/support/vsftpd/vsftpd.h"

// A browser with the connection "Machine" to a graphics machine, whose folder D/SHOWS/ holds the message .0001.
class OrrelanTest : public ModuleTest {
 protected:
  OrrelanTest() {
    PutMessage("D/SHOWS/.0001", "Opener");
    Configure({"Machine", address, kOrrelanType, "op", "secret"});
  }

  // Taken by value because the password is scrambled in place before the record is stored.
  static void Configure(FtpConnectionRecord connection) {
    ScramblePassword(connection.password);
    standin::AddConnection(FormatConnectionRecord(connection));
  }
  static void Configure(const Vsftpd& server) {
    Configure({"Server", server.Address(), kServerType, Vsftpd::kUser, Vsftpd::kPassword});
  }
  void PutMessage(const std::string& path, const std::string& title, std::vector<uint16_t> fonts = {}) {
    standin::Scene scene = standin::TitleScene(title);
    scene.fonts = std::move(fonts);
    standin::SaveMachineMessage(drives.Write(path), scene);
  }

  // These return when the command has ended.
  void Show(const ui::Texts& path) {
    // Opening only when no frame is left lets a test call this repeatedly, or again after closing
    // the browser.
    if (host.Frames().empty()) OpenBrowser();
    Tree().Item(path);
    ui::WaitUntilIdle();
    Tree().Select(path);
    ui::WaitUntilIdle();
  }
  void Expand(const ui::Texts& path) {
    Tree().Expand(path);
    ui::WaitUntilIdle();
  }
  void Run(const ui::Texts& names, const std::string& menuItem) {
    List().Choose(names, menuItem);
    ui::WaitUntilIdle();
  }
  void Open(const std::string& name) {
    List().DoubleClick(name);
    ui::WaitUntilIdle();
  }
  std::string Answer(int button = IDOK) {
    const std::string text = ui::AnswerMessageBox(button);
    ui::WaitUntilIdle();
    return text;
  }

  int CountOf(const std::string& command) const { return std::ranges::count(machine.Commands(), command); }
  void Stall(const std::string& command) {
    // Without this, WaitFor could return at once on the same command from an earlier step.
    machine.ClearCommands();
    machine.On(command, [](MachineConnection&) {});
  }
  void WaitFor(const std::string& command) {
    ui::Await(command, [&] { return CountOf(command) > 0; });
  }
  void CancelAt(const std::string& command) {
    WaitFor(command);
    for (const HWND window : ui::VisibleWindows()) {
      if (GetDlgItem(window, IDC_FTP_CANCEL)) return ui::Click(window, IDC_FTP_CANCEL);
    }
    FAIL() << "no transfer dialog";
  }
  static std::string Text(const std::string& path) { return std::string(AsText(ReadBytes(path))); }

  // An address for each test gives it an empty cache.
  static inline int s_tests = 0;
  const std::string address = Format("127.0.3.%d", ++s_tests);
  const std::string cache = R"(C:\OrrelanCache\)" + address;
  const ui::Texts shows = {"Machine", "D", "SHOWS"};
  // The machine serves this folder, so it is declared later and destroyed first.
  const ScratchFolder drives;
  StandInMachine machine{{.address = address, .folder = drives.Path(), .passwords = {{"op", "secret"}}}};
};
