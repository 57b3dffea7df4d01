#include "framework/text.h"
#include "tests/stores/ftp/stand_in_test.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Client = MachineConnection;
using Script = StandInMachine::Script;

struct Misbehaviour {
  const char* name;
  const char* command;
  Script script;
};

Script Says(std::string line) {
  return [line](Client& client) { client.Reply(line); };
}

Script Repeats(std::string text) {
  return [text](Client& client) {
    while (client.Say(text)) {
    }
  };
}

Script Lists(std::string listing) {
  return [listing](Client& client) { client.Deliver(listing); };
}

Script AfterHalfTheData(Script then) {
  return [then](Client& client) {
    client.Reply("150 Here it comes.");
    client.OpenData();
    client.SendData("half");
    then(client);
  };
}

void Nothing(Client&) {}

std::string FileLine(const std::string& name) { return "-rw-r--r-- 1 a a 3 May 10 1998 " + name + "\r\n"; }

class Misbehaving : public StandInTest {
 protected:
  Misbehaving() {
    m_remote.Write("pub/a.txt", "new");
    m_remote.Write("keep.txt", "kept");
  }

  void ExpectDownloadToFail(const Misbehaviour& fault) {
    SCOPED_TRACE(Format("%s at %s", fault.name, fault.command));
    const std::string path = m_local.Write("a.txt", "old");
    m_server.ClearScripts();
    m_server.On(fault.command, fault.script);
    EXPECT_FALSE(m_session.GetFile("pub/a.txt", path, 3));
    EXPECT_FALSE(m_session.WasCancelled());
    EXPECT_EQ(Text(path), "old");
    CFileFind files(m_local / "*");
    EXPECT_TRUE(files.Next() && !files.Next()) << "a draft is left";
  }
};

}  // namespace

TEST_F(Misbehaving, ARefusalOrADropAtAnyStepFailsAndKeepsTheLocalFile) {
  for (const char* step : {StandInMachine::kGreeting, "USER", "PASS", "TYPE", "PORT", "CWD", "RETR", "QUIT"}) {
    ExpectDownloadToFail({"refusal", step, Says("550 No.")});
    ExpectDownloadToFail({"garbage", step, Says("\x7f%s%n\xff")});
    ExpectDownloadToFail({"drop", step, &Client::HangUp});
  }
}

TEST_F(Misbehaving, BrokenAndEndlessAnswersFail) {
  const Misbehaviour kFaults[] = {
      {"endless line", "USER", Repeats(std::string(4096, '3'))},
      {"endless reply", StandInMachine::kGreeting, Repeats("220-" + std::string(1000, 'x') + "\r\n")},
      {"endless promises", StandInMachine::kGreeting, Repeats("120 Soon.\r\n")},
      {"success without data", "RETR", Says("226 Done.")},
      {"no data connection", "RETR", Says("150 Here it comes.\r\n425 It does not.")},
      {"bad final reply", "RETR", [](Client& client) { client.Deliver("ha", "451 Disk error."); }},
      {"drop in the data", "RETR", AfterHalfTheData(&Client::HangUp)},
      {"reset called success", "RETR", AfterHalfTheData([](Client& client) {
         client.ResetData();
         client.Reply("226 Done.");
       })},
  };
  for (const Misbehaviour& fault : kFaults) ExpectDownloadToFail(fault);
}

TEST_F(Misbehaving, SilenceFails) {
  m_session.SetSilenceLimit(std::chrono::milliseconds(300));
  const Misbehaviour kFaults[] = {
      {"silence", StandInMachine::kGreeting, Nothing},
      {"silence", "CWD", Nothing},
      {"nobody connects", "RETR", Says("150 Here it comes.\r\n226 Done.")},
      {"stalled data", "RETR", AfterHalfTheData(Nothing)},
      {"no final reply", "RETR", AfterHalfTheData(&Client::CloseData)},
  };
  for (const Misbehaviour& fault : kFaults) ExpectDownloadToFail(fault);
}

TEST_F(Misbehaving, NobodyListening) {
  for (const char* host : {"127.0.0.9", ""}) {
    m_session.SetConnection(host, "op", "pw");
    EXPECT_FALSE(m_session.GetCurrentDirectory());
    EXPECT_FALSE(m_session.WasCancelled());
  }
}

TEST_F(Misbehaving, UnusualButLawfulServersAreUnderstood) {
  m_server.Answer(StandInMachine::kGreeting, "120 Soon.\r\n220-Welcome\r\n 230 to our\r\n220 server.");
  m_server.Answer("USER", "230 No password needed.");
  for (const char* command : {"TYPE", "CWD"}) m_server.Answer(command, "200 Yes.");
  m_server.Answer("PORT", "200 Yes.");
  m_server.Answer("LIST", "226 Nothing there.");
  EXPECT_THAT(m_session.ListFolder("pub").value(), IsEmpty());
  EXPECT_THAT(m_server.Commands(), ElementsAre("USER op", "TYPE I", "PORT", "CWD pub/", "LIST", "QUIT"));

  Reconnect();
  m_server.On("RETR", AfterHalfTheData([](Client& client) {
                client.Reply("226 Said before the data has all gone.");
                client.SendData(std::string(1 << 20, 'x'));
                client.CloseData();
              }));
  EXPECT_TRUE(m_session.GetFile("pub/a.txt", m_local / "a.txt", 4));
  EXPECT_EQ(ReadBytes(m_local / "a.txt").size(), 4u + (1 << 20));
}

TEST_F(Misbehaving, AStrangerAtTheDataPortIsTurnedAway) {
  m_server.On("RETR", [](Client& client) {
    EXPECT_TRUE(client.OpenData("127.0.0.7"));
    client.SendData("forged");
    client.CloseData();
    client.Serve();
  });
  EXPECT_TRUE(m_session.GetFile("pub/a.txt", m_local / "a.txt"));
  EXPECT_EQ(Text(m_local / "a.txt"), "new");
}

TEST_F(Misbehaving, AnUploadThatIsNotTakenFails) {
  const std::string large = m_local.Write("large", std::string(32 << 20, 'x'));
  m_server.On("STOR", AfterHalfTheData([](Client& client) {
                client.ResetData();
                client.Reply("226 Done.");
              }));
  EXPECT_FALSE(m_session.PutFile("pub/large", large));
  m_server.On("STOR", [](Client& client) { client.Deliver("", "552 Disk full."); });
  EXPECT_FALSE(m_session.PutFile("pub/small", m_local.Write("small")));
}

TEST_F(Misbehaving, AnEndlessListingFails) {
  m_server.On("LIST", AfterHalfTheData([](Client& client) {
                while (client.SendData(std::string(1 << 16, 'x'))) {
                }
              }));
  EXPECT_FALSE(m_session.ListFolder("pub"));
}

TEST_F(Misbehaving, UnsafeCommandsNeverLeave) {
  using namespace std::string_literals;
  for (const std::string& name : {"a\r\nDELE keep.txt"s, "a\nb"s, "a.txt\0b"s, std::string(1016, 'x')})
    EXPECT_FALSE(m_session.DeleteFile("pub/" + name));
  m_session.SetConnection("127.0.0.2", "op", "pw\r\nDELE keep.txt");
  EXPECT_FALSE(m_session.GetCurrentDirectory());
  EXPECT_THAT(m_server.Commands(), IsEmpty());
}

TEST_F(Misbehaving, NothingFollowsARefusedFolder) {
  const std::function<bool()> operations[] = {
      [&] { return m_session.DeleteFolder("pub/gone"); },
      [&] { return m_session.DeleteFile("pub/gone/keep.txt"); },
      [&] { return m_session.RenameFile("pub/gone/keep.txt", "x"); },
      [&] { return m_session.MakeDirectory("pub/gone/new"); },
      [&] { return m_session.PutFile("pub/gone/keep.txt", m_local.Write("x")); },
      [&] { return m_session.GetFolder("pub/gone/", m_local.Path()); },
      [&] { return m_session.CopyFolder("pub/gone/", "/", m_session); },
  };
  for (const auto& operation : operations) {
    EXPECT_FALSE(operation());
    EXPECT_THAT(TakeCommands(), ElementsAre("CWD pub/gone", "QUIT"));
  }
  EXPECT_FALSE(m_session.DeleteFolder("pub")) << "it could be emptied but not removed";
  EXPECT_THAT(TakeCommands(), IsEmpty());
  EXPECT_TRUE(m_session.DeleteFile("/keep.txt"));
  EXPECT_THAT(TakeCommands(), ElementsAre("CWD /", "DELE keep.txt", "QUIT"));
}

TEST_F(Misbehaving, ListedNamesCannotLeadAnywhereElse) {
  m_server.On("RETR", Lists("bad"));
  const std::string inner = m_local.Write("inner/mark");
  for (const char* name : {"../escaped", "..\\..\\escaped", "c:escaped", "a:stream", "NUL", "com1.txt", "..."}) {
    m_server.On("LIST", Lists(FileLine(name)));
    EXPECT_FALSE(m_session.GetFolder("pub/", m_local / "inner")) << name;
  }
  EXPECT_FALSE(m_session.GetFileToFolder("pub/..\\escaped", m_local / "inner"));
  EXPECT_EQ(m_local.Run("find . -type f"), "./inner/mark\n");

  m_server.On("LIST", Lists(FileLine("a.txt") + FileLine("../keep.txt")));
  EXPECT_FALSE(m_session.DeleteFolder("/pub"));
  EXPECT_TRUE(PathExists(m_remote / "keep.txt") && PathExists(m_remote / "pub/a.txt"));
}

TEST_F(Misbehaving, FoldersWithoutEndAreGivenUp) {
  m_server.Answer("CWD", "250 Yes.");
  m_server.On("LIST", Lists("d\r\n"));
  EXPECT_FALSE(m_session.GetFolder("pub/", m_local.Path()));
  EXPECT_THAT(TakeCommands(), testing::Contains("LIST").Times(33));
}
