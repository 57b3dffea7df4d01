#include "resources/names.h"
#include "tests/stores/ftp/stand_in_test.h"

using testing::ElementsAre;
using testing::StartsWith;

namespace {

class GraphicsMachine : public StandInTest {
 protected:
  GraphicsMachine() : StandInTest(true) {
    m_remote.Write("D/SHOWS/.0001", std::string("\0\0\x02\xBE\0\0\0\0Evening news", 20) + std::string(400, 0));
  }
};

}  // namespace

TEST_F(GraphicsMachine, IsKnownByItsFolderAndProbedForDrives) {
  m_session.SetConnection("127.0.0.2", "", "");
  EXPECT_EQ(m_session.GetCurrentDirectory(), "1.2/");
  EXPECT_TRUE(m_session.IsGraphicsMachine());
  EXPECT_THAT(m_server.Commands(), ElementsAre("USER <none>", "PASS", "PWD", "QUIT"));

  EXPECT_THAT(m_session.RunCommands({"CWD B/", "CWD C/", "CWD D/", "CWD E/"}, "").value(),
              ElementsAre(StartsWith("5"), StartsWith("5"), StartsWith("2"), StartsWith("5")));
}

TEST_F(GraphicsMachine, TheQueryAddsNumbersAndItsRefusalCostsNoMore) {
  m_session.SetConnection("127.0.0.2", "op", "pw", true);
  const CZovFTPResponse records = m_session.ListFolder("D/SHOWS", CZovFTPSession::Query::kYes).value();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].size, 420u);
  EXPECT_EQ(records[0].number, 702);
  EXPECT_EQ(records[0].description, "Evening news");
  EXPECT_THAT(m_server.Commands(),
              ElementsAre("USER op", "PASS pw", "TYPE I", "PORT", "CWD D/SHOWS", "LIST", "QUIT", "USER op", "PASS pw",
                          "TYPE I", "PORT", testing::MatchesRegex(R"(NLST FILEQUERY,D/SHOWS/#\d\d\d)"), "QUIT"));
  EXPECT_EQ(m_session.GetFileInfo("D/SHOWS/.0001", CZovFTPSession::Query::kYes).file.value().number, 702);

  m_server.Answer("NLST", "550 Who are you?");
  EXPECT_EQ(m_session.ListFolder("D/SHOWS", CZovFTPSession::Query::kYes).value().at(0).number, -1);
}

TEST_F(GraphicsMachine, BareNamesAreFilesAtDepthTwo) {
  m_session.SetConnection("127.0.0.2", "op", "pw", true);
  m_server.On("LIST", [](MachineConnection& client) { client.Deliver("MACHINE\r\n"); });
  EXPECT_TRUE(m_session.ListFolder("1.2/D/").value().at(0).isFolder);
  EXPECT_FALSE(m_session.ListFolder("1.2/D/SHOWS/").value().at(0).isFolder);
}

TEST_F(GraphicsMachine, AMessageIsFetchedWholeWhateverSizeIsExpected) {
  ASSERT_TRUE(m_session.GetFileToTemp("D/SHOWS/.0001"));
  EXPECT_EQ(ReadBytes(fixed_path::kOrrelanMessageStart), ReadBytes(m_remote / "D/SHOWS/.0001"));
}

TEST_F(GraphicsMachine, FoldersAreDeletedWithDele) {
  m_remote.Write("D/SHOWS/OLD/.0002");
  m_session.SetConnection("127.0.0.2", "op", "pw", true);
  EXPECT_TRUE(m_session.DeleteFolder("D/SHOWS"));
  EXPECT_FALSE(PathExists(m_remote / "D/SHOWS"));
  std::vector<std::string> deletions = TakeCommands();
  std::erase_if(deletions, [](const std::string& command) { return !command.starts_with("DELE"); });
  EXPECT_THAT(deletions, ElementsAre("DELE .0001", "DELE .0002", "DELE OLD", "DELE OLD", "DELE SHOWS"));
}

TEST(StandInServer, ChecksPasswordsAndSatisfiesAnotherClient) {
  const ScratchFolder files;
  files.Write("pub/a.txt", "alpha");
  const StandInMachine server({.folder = files.Path(), .graphicsMachine = false, .passwords = {{"op", "pw"}}});
  CZovFTPSession session;
  session.SetConnection("127.0.0.2", "op", "wrong");
  EXPECT_FALSE(session.GetCurrentDirectory());
  EXPECT_EQ(files.Run("curl -sS -u op:pw --ftp-port 127.0.0.1 ftp://127.0.0.2/pub/a.txt"), "alpha");
}
