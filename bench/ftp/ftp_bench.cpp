/*
 * Compares CZovFTPSession with a bare socket loop and with curl, moving 256 MiB each way through a
 * local vsftpd, and then checks that 1 GiB passes in little memory. All three use the same remote
 * file "there" and local file "here", and the tests rely on the order: a download leaves the file
 * that the following upload sends.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "bench/measure.h"
#include "framework/socket.h"
#include "framework/text.h"
#include "stores/ftp/ftp_session.h"
#include "tests/support/vsftpd/vsftpd.h"

namespace {

// The floor: blocking sockets and a file, with no window, no checks and no way to stop.
class BareTransfer {
 public:
  // Sends the whole dialogue at once and leaves the replies unread until the destructor. The
  // listener must be listening before its port is sent, because the server connects back to it;
  // accept then waits for that connection.
  BareTransfer(const Vsftpd& server, const std::string& command) {
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(21)};
    address.sin_addr.s_addr = inet_addr(server.Address().c_str());
    connect(m_control.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    const UniqueSocket listener(socket(AF_INET, SOCK_STREAM, 0));
    const std::string script = Format("USER %s\r\nPASS %s\r\nTYPE I\r\n%s\r\n%s\r\nQUIT\r\n", Vsftpd::kUser,
                                      Vsftpd::kPassword, Listen(listener).c_str(), command.c_str());
    send(m_control.Get(), script.data(), static_cast<int>(script.size()), 0);
    m_data = UniqueSocket(accept(listener.Get(), nullptr, nullptr));
  }
  ~BareTransfer() {
    // Closing the data connection first is what tells the server that an upload is complete. The
    // loop then reads replies until the server hangs up after QUIT, so the time includes the
    // server's finishing; in the other order an upload would wait forever.
    m_data = UniqueSocket();
    while (Receive(m_control) > 0) {
    }
  }

  // Ends when the server closes the connection, and writes only the bytes received, since a block
  // is seldom filled exactly.
  void Into(CFile file) {
    for (int count; (count = Receive(m_data)) > 0;) file.Write(ByteSpan(m_block).first(count));
  }
  void From(CFile file) {
    while (const size_t count = file.Read(m_block).value())
      send(m_data.Get(), AsText(m_block).data(), static_cast<int>(count), 0);
  }

 private:
  // Binding to port 0 lets the system choose a free port, which getsockname then reads back. PORT
  // wants it as two bytes: 50000 becomes 195,80, as 195 x 256 + 80 = 50000.
  static std::string Listen(const UniqueSocket& listener) {
    sockaddr_in address{.sin_family = AF_INET};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), size);
    listen(listener.Get(), 1);
    getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &size);
    return Format("PORT 127,0,0,1,%d,%d", ntohs(address.sin_port) / 256, ntohs(address.sin_port) % 256);
  }
  int Receive(const UniqueSocket& socket) {
    return recv(socket.Get(), reinterpret_cast<char*>(m_block.data()), static_cast<int>(m_block.size()), 0);
  }

  UniqueSocket m_control{socket(AF_INET, SOCK_STREAM, 0)};
  UniqueSocket m_data;
  // 128 KiB, shared by the file's data and the replies, whose text is thrown away.
  Bytes m_block = Bytes(128 << 10);
};

class Ftp : public testing::Test {
 protected:
  Ftp() { m_session.SetConnection(m_server.Address(), Vsftpd::kUser, Vsftpd::kPassword); }

  void Get() { ASSERT_TRUE(m_session.GetFile("./there", m_local / "here")); }
  void Put() { ASSERT_TRUE(m_session.PutFile("./there", m_local / "here")); }
  void Curl(const char* direction) {
    // The direction is -o or -T, and either takes the "here" after it as its file. The --ftp-port
    // option has the server connect back, as BareTransfer does.
    m_local.Run(Format("curl -sS -u '%s:%s' --ftp-port 127.0.0.1 %s here ftp://%s/there", Vsftpd::kUser,
                       Vsftpd::kPassword, direction, m_server.Address().c_str()));
  }

  // Every run makes the target anew. By turns, since a run of one leaves the disk writing back what it wrote, which
  // slows whichever runs next.
  static void Compare(const std::string& what, const std::string& target, const std::function<void()>& ours,
                      const std::function<void()>& bare, const std::function<void()>& curl) {
    const std::function<void()>* const transfers[] = {&ours, &bare, &curl};
    double best[std::size(transfers)] = {DBL_MAX, DBL_MAX, DBL_MAX};
    for (int run = 0; run < 5; ++run) {
      for (size_t turn = 0; turn < std::size(transfers); ++turn) {
        DeleteFile(target.c_str());
        best[turn] = std::min(best[turn], bench::BestOf(1, *transfers[turn]));
        // A transfer that broke off early would otherwise pass for a fast one.
        EXPECT_EQ(GetFileStatus(target).value().size, 256u << 20);
      }
    }
    bench::ReportRatio(what, best[0], "a bare loop", best[1], 1.5);
    bench::ReportRatio(what, best[0], "curl, outside Wine", best[2], 0);
  }

  // Declared before the session, so the server outlives it.
  const Vsftpd m_server;
  const ScratchFolder m_local;
  CZovFTPSession m_session;
};

}  // namespace

TEST_F(Ftp, Moves256MebibytesEachWay) {
  m_server.Files().Run("head -c 256M /dev/urandom >there");
  const std::string here = m_local / "here";
  Compare(
      "FTP download of 256 MiB", here, [&] { Get(); },
      [&] { BareTransfer(m_server, "RETR there").Into(*CFile::Open(here, CFile::Mode::kCreate)); },
      [&] { Curl("-o"); });
  // Must follow the download: it sends the "here" left by the last of those runs, and it deletes
  // the "there" that they read.
  Compare(
      "FTP upload of 256 MiB", m_server.Files() / "there", [&] { Put(); },
      [&] { BareTransfer(m_server, "STOR there").From(*CFile::Open(here)); }, [&] { Curl("-T"); });
}

TEST_F(Ftp, MovesAGibibyteInLittleMemory) {
  // A file without written blocks, so the gibibyte costs hardly any disk on the server's side.
  m_server.Files().Run("truncate -s 1G there");
  bench::ReportAmount("FTP download of 1 GiB: memory", bench::PeakMemoryGrowth([&] { Get(); }), "MiB", 64);
  m_server.Files().Run("rm there");
  bench::ReportAmount("FTP upload of 1 GiB: memory", bench::PeakMemoryGrowth([&] { Put(); }), "MiB", 64);
  EXPECT_EQ(GetFileStatus(m_server.Files() / "there").value().size, 1u << 30);
}
