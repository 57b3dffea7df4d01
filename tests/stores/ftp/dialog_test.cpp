#include "framework/window.h"
#include "resources/resource.h"
#include "tests/stores/ftp/stand_in_test.h"
#include "tests/support/waiting.h"

using testing::ElementsAre;

namespace {

using Client = MachineConnection;

// The scripts play the operator too, from the server's thread.
HWND Dialog() { return FindWindow("#32770", nullptr); }
void PressCancel() { SendMessage(Dialog(), WM_COMMAND, IDC_FTP_CANCEL, 0); }
LRESULT AskProgress(UINT message) { return SendDlgItemMessage(Dialog(), IDC_PROGRESS, message, 0, 0); }

void BeginData(Client& client, size_t count) {
  client.Reply("150 Here it comes.");
  client.OpenData();
  client.SendData(std::string(count, 'x'));
}

class TransferDialog : public StandInTest {
 protected:
  TransferDialog() { m_remote.Write("pub/a.txt", "new"); }

  const std::string m_path = m_local.Write("a.txt", "old");
};

}  // namespace

TEST_F(TransferDialog, ShowsTheStatusAndTheProgressOfAHugeFile) {
  m_server.On("RETR", [](Client& client) {
    BeginData(client, 100'000);
    EXPECT_TRUE(WaitUntil([] { return AskProgress(PBM_GETPOS) == 4; }));
    EXPECT_EQ(AskProgress(PBM_GETRANGE), 163'841);
    EXPECT_EQ(GetWindowString(GetDlgItem(Dialog(), IDC_FTP_STATUS)), "Getting file:\r\npub/100%s & more");
    SendMessage(Dialog(), WM_COMMAND, IDOK, 0);  // the Enter key must not pass for success
    client.HangUp();
  });
  EXPECT_FALSE(m_session.GetFile("pub/100%s & more", m_path, 5ull << 30));
}

TEST_F(TransferDialog, OnePressOfCancelEndsEveryWait) {
  const std::pair<const char*, StandInMachine::Script> kWaits[] = {
      {"CWD", [](Client&) {}},
      {"RETR", [](Client& client) { client.Reply("150 Nobody will connect."); }},
      {"RETR", [](Client& client) { BeginData(client, 10); }},
  };
  for (const auto& [command, stall] : kWaits) {
    Reconnect();
    m_server.On(command, [&](Client& client) {
      stall(client);
      PressCancel();
    });
    EXPECT_FALSE(m_session.GetFile("pub/a.txt", m_path));
    EXPECT_TRUE(m_session.WasCancelled());
    EXPECT_TRUE(WaitUntil([&] { return m_server.Commands().back() == "QUIT"; }));
  }
  EXPECT_EQ(Text(m_path), "old");
}

TEST_F(TransferDialog, ALaterPressEndsItAtOnce) {
  std::atomic<bool> done = false;
  m_server.On("PWD", [&](Client&) {
    PressCancel();
    const DWORD pressed = GetTickCount();
    EXPECT_TRUE(WaitUntil([&] { return GetTickCount() - pressed > 1100; }));
    PressCancel();
    EXPECT_FALSE(IsWindowVisible(Dialog()));
    done = true;
  });
  EXPECT_FALSE(m_session.GetCurrentDirectory());
  EXPECT_TRUE(m_session.WasCancelled());
  EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
}

TEST_F(TransferDialog, NothingIsDeletedAfterCancel) {
  m_server.On("CWD", [](Client& client) {
    PressCancel();
    client.Serve();
  });
  EXPECT_FALSE(m_session.DeleteFile("pub/a.txt"));
  EXPECT_FALSE(m_session.DeleteFile("pub/a.txt"));
  ASSERT_TRUE(WaitUntil([&] { return m_server.Commands().back() == "QUIT"; }));
  EXPECT_THAT(TakeCommands(), ElementsAre("CWD pub", "QUIT"));
}

TEST_F(TransferDialog, EndsWhenTheBrowserIsClosedUnderIt) {
  for (const bool wholeFrame : {false, true}) {
    CWnd frame, view;
    ASSERT_TRUE(frame.Create(nullptr, {.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE}) && view.Create(frame.Handle()));
    m_server.On("RETR", [closed = (wholeFrame ? frame : view).Handle()](Client& client) {
      BeginData(client, 10);
      PostMessage(closed, WM_CLOSE, 0, 0);
      while (client.SendData(std::string(1000, 'x'))) {
      }
    });
    CZovFTPSession session(view.Handle());
    session.SetConnection("127.0.0.2", "op", "pw");
    view.RunAsHandler([&] { EXPECT_FALSE(session.GetFile("pub/a.txt", m_path)); });
    EXPECT_TRUE(session.WasCancelled());
    EXPECT_FALSE(Dialog());
    EXPECT_TRUE(wholeFrame || IsWindowEnabled(frame.Handle()));
  }
  EXPECT_EQ(Text(m_path), "old");
}
