#include "tests/support/vsftpd/vsftpd.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "standins/machine/machine.h"
#include "stores/ftp/ftp_session.h"

namespace {

class OrdinaryServer : public testing::Test {
 protected:
  OrdinaryServer() { m_session.SetConnection(m_server.Address(), Vsftpd::kUser, Vsftpd::kPassword); }

  static void MakeTree(const ScratchFolder& folder) {
    folder.Run(
        "mkdir -p 'pub/show/sub folder' pub/show/empty && cd pub/show && : >nothing && printf 'a\\r\\nb\\n' >.0001 && "
        "head -c 1000001 /dev/urandom >'sub folder/100%s.bin'");
  }

  static void ExpectSameTree(const std::string& a, const std::string& b) {
    ScratchFolder().Run("diff -r '" + LinuxPath(a) + "' '" + LinuxPath(b) + "' >&2");
  }

  const Vsftpd m_server;
  const ScratchFolder& m_remote = m_server.Files();
  const ScratchFolder m_local;
  CZovFTPSession m_session;
};

}  // namespace

TEST_F(OrdinaryServer, ChecksTheLogin) {
  EXPECT_EQ(m_session.GetCurrentDirectory(), Vsftpd::kHome);
  EXPECT_FALSE(m_session.IsGraphicsMachine());
  m_session.SetConnection(m_server.Address(), Vsftpd::kUser, "wrong");
  EXPECT_FALSE(m_session.GetCurrentDirectory());
  m_session.SetConnection(m_server.Address(), "stranger", Vsftpd::kPassword);
  EXPECT_FALSE(m_session.GetCurrentDirectory());
}

TEST_F(OrdinaryServer, ListsAndLooksUp) {
  m_remote.Run(
      "mkdir -p pub/sub && cd pub && ln -s sub link && truncate -s 5G 'Big one' && touch -d '2001-02-03 UTC' 'Big "
      "one'");
  const CZovFTPResponse records = m_session.ListFolder("pub/", CZovFTPSession::Query::kYes).value();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].name, "Big one");
  EXPECT_EQ(records[0].size, 5ull << 30);
  EXPECT_EQ(records[0].modified, 981'158'400);
  EXPECT_TRUE(records[1].name == "link" && records[1].IsLink());
  EXPECT_TRUE(records[2].name == "sub" && records[2].isFolder && !records[2].IsLink());
  EXPECT_NEAR(records[2].modified.value(), _time64(nullptr), 600);

  EXPECT_EQ(m_session.GetFileInfo("/home/ftp/pub/BIG ONE").file.value().name, "Big one");
  const FtpFileLookup missing = m_session.GetFileInfo("pub/missing");
  EXPECT_TRUE(missing.listed && !missing.file);
  EXPECT_FALSE(m_session.GetFileInfo("gone/missing").listed);
}

TEST_F(OrdinaryServer, MovesFilesByteForByte) {
  m_remote.Run("mkdir pub");
  m_local.Run("head -c 3000001 /dev/urandom >a.bin && mkdir back && echo former >back/a.bin");
  ASSERT_TRUE(m_session.PutFileToFolder(m_local / "a.bin", "pub"));
  EXPECT_TRUE(ReadBytes(m_remote / "pub/a.bin") == ReadBytes(m_local / "a.bin"));
  ASSERT_TRUE(m_session.GetFileToFolder("pub/a.bin", m_local / "back", 32768));
  EXPECT_TRUE(ReadBytes(m_local / "back/a.bin") == ReadBytes(m_local / "a.bin"));

  EXPECT_FALSE(m_session.GetFile("pub/missing", m_local / "missing"));
  EXPECT_FALSE(PathExists(m_local / "missing"));
  EXPECT_FALSE(m_session.GetFile("pub/a.bin", m_local / "no folder/a.bin"));
  EXPECT_FALSE(m_session.PutFile("pub/a.bin", m_local / "missing"));
}

TEST_F(OrdinaryServer, ReadsTheHeadersOfSeveralFiles) {
  m_remote.Run("mkdir pub && cd pub && for size in 127 128 129 20000000; do head -c $size /dev/urandom >$size; done");
  const std::vector<std::string> names = {"20000000", "128", "129"};
  const std::vector<FtpHeaderBlock> blocks = m_session.GetDescriptions("pub/", names).value();
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_TRUE(
        std::equal(blocks.at(i).begin(), blocks.at(i).end(), ReadBytes(m_remote / ("pub/" + names[i])).begin()));
  EXPECT_FALSE(m_session.GetDescriptions("pub/", {"127", "129"}));
  EXPECT_FALSE(m_session.GetDescriptions("pub/", {"128", "missing"}));
}

TEST_F(OrdinaryServer, MakesRenamesAndRemovesAndTellsOfRefusals) {
  m_remote.Write("pub/full/file");
  m_remote.Write("pub/a");
  EXPECT_TRUE(m_session.MakeDirectory("pub/new"));
  EXPECT_TRUE(m_session.MakeDirectory("pub/new"));
  EXPECT_FALSE(m_session.MakeDirectory("pub/a"));
  EXPECT_TRUE(m_session.RenameFile("pub/a", "b c"));
  EXPECT_FALSE(m_session.RenameFile("pub/a", "d"));
  EXPECT_FALSE(m_session.RenameFile("pub/b c", "full"));
  EXPECT_FALSE(m_session.DeleteFile("pub/a"));
  EXPECT_FALSE(m_session.RemoveDirectory("pub/full"));
  EXPECT_EQ(m_remote.Run("ls pub"), "b c\nfull\nnew\n");
  EXPECT_TRUE(m_session.DeleteFile("pub/b c"));
  EXPECT_TRUE(m_session.RemoveDirectory("pub/new"));
  EXPECT_EQ(m_remote.Run("ls pub"), "full\n");
}

TEST_F(OrdinaryServer, MovesWholeFolders) {
  MakeTree(m_local);
  m_remote.Run("mkdir pub");
  ASSERT_TRUE(m_session.PutFolder(m_local / "pub/show", "pub"));
  ExpectSameTree(m_local / "pub", m_remote / "pub");

  m_remote.Run("cd pub/show && ln -s .0001 file-link && ln -s empty folder-link");
  EXPECT_FALSE(m_session.GetFolder("pub/show", m_local.Path()));
  ASSERT_TRUE(m_session.GetFolder("pub/show/", m_local.Path()));
  ExpectSameTree(m_local / "show", m_remote / "pub/show");
}

TEST_F(OrdinaryServer, CopiesAFolderToAMachineButNotIntoItself) {
  MakeTree(m_remote);
  m_local.Run("mkdir D");
  const StandInMachine machine({.folder = m_local.Path()});
  CZovFTPSession destination;
  destination.SetConnection("127.0.0.2", "", "");
  ASSERT_TRUE(m_session.CopyFolder("pub/show/", "D/", destination));

  EXPECT_FALSE(m_session.CopyFolder("pub/show/", "pub/show/empty/", m_session));
  EXPECT_FALSE(m_session.CopyFolder("pub/show/", "pub/", m_session));
  ExpectSameTree(m_local / "D", m_remote / "pub");
}

TEST_F(OrdinaryServer, DeletesAFolderWithoutFollowingItsLinks) {
  MakeTree(m_remote);
  m_remote.Write("pub/other/kept");
  m_remote.Run("ln -s ../other pub/show/link && ln -s other pub/link");
  EXPECT_TRUE(m_session.DeleteFolder("pub/show"));
  EXPECT_TRUE(m_session.DeleteFolder("pub/link"));
  EXPECT_EQ(m_remote.Run("find pub"), "pub\npub/other\npub/other/kept\n");
}
