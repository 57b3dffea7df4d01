#include <winsock2.h>

#include <gtest/gtest.h>

#include "bench/measure.h"
#include "framework/controls.h"
#include "framework/file.h"
#include "framework/text.h"
#include "framework/watchdog.h"
#include "resources/messages.h"
#include "standins/still_server/still_server.h"
#include "stores/tavrix/tavrix_socket.h"

namespace {

constexpr int kRuns = 7;
constexpr int kWidth = 1920, kHeight = 1080;

// The floor: blocking calls, and no understanding of what they carry.
class BareClient {
 public:
  explicit BareClient(const std::string& address) {
    sockaddr_in server{.sin_family = AF_INET, .sin_port = htons(CTavrixSocket::kPort)};
    server.sin_addr.s_addr = inet_addr(address.c_str());
    EXPECT_EQ(connect(m_socket.Get(), reinterpret_cast<sockaddr*>(&server), sizeof server), 0);
    // Otherwise Nagle's algorithm could hold back a small request while earlier data is
    // unacknowledged, and the floor would include that wait.
    const BOOL on = TRUE;
    setsockopt(m_socket.Get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  }

  // The size is a minimum: the last block received is kept whole, so a reply can be longer. With
  // too large a size the call blocks until more arrives or the connection ends, and then it
  // throws.
  Bytes Ask(std::string_view request, size_t replySize) {
    EXPECT_EQ(send(m_socket.Get(), request.data(), static_cast<int>(request.size()), 0), std::ssize(request));
    Bytes reply;
    reply.reserve(replySize);
    for (char block[CTavrixSocket::kBlockSize]; reply.size() < replySize;) {
      const int received = recv(m_socket.Get(), block, sizeof block, 0);
      if (received <= 0) throw std::runtime_error("The server has hung up");
      reply.insert(reply.end(), block, block + received);
    }
    return reply;
  }

 private:
  UniqueSocket m_socket{socket(AF_INET, SOCK_STREAM, 0)};
};

// Runs a message loop like a host's, until the window has received what it waits for.
template <class Window>
class Waiting : public Window {
 public:
  void WaitFor(UINT message, int count = 1) {
    // Messages handled before this point no longer count, so a request must be followed by its
    // wait with no dispatching in between. WM_QUIT ends the wait early, whatever the count.
    m_counts.clear();
    for (MSG next; m_counts[message] < count && GetMessage(&next, nullptr, 0, 0);) DispatchMessage(&next);
  }
  // Since the last wait began.
  int CountOf(UINT message) const { return m_counts.contains(message) ? m_counts.at(message) : 0; }

 private:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    ++m_counts[message];
    return Window::WindowProc(message, wParam, lParam);
  }

  std::map<UINT, int> m_counts;
};

class Waiter : public Waiting<CWnd> {
 public:
  Waiter() { Create(HWND_MESSAGE, {.style = 0}); }
};

// Takes a fetch's messages as the still-server view does: a list view control that restarts the watchdog and moves
// the progress bar at each progress message. In the browser the message list and every modeless dialog hook the host's
// loop for their keys, so there every message that the loop takes passes the hook as well.
class ListReceiver : public Waiting<CListCtrl> {
 public:
  explicit ListReceiver(bool hooksKeys) {
    BindMessage(WM_TAVRIX_PROGRESS, &ListReceiver::OnProgress);
    Create(HWND_MESSAGE, {.className = WC_LISTVIEW, .style = LVS_REPORT});
    m_bar.reset(CreateWindowEx(0, PROGRESS_CLASS, "", WS_CHILD, 0, 0, 100, 20, Handle(), nullptr, nullptr, nullptr));
    if (hooksKeys) EnablePreTranslation();
  }

 private:
  void OnProgress(size_t received, size_t expected) {
    if (received == expected) return m_watchdog.Stop();
    m_watchdog.Feed();
    const size_t shown = SendMessage(m_bar.get(), PBM_GETPOS, 0, 0);
    // Steps under a hundredth are skipped: of 8,294,400 bytes, the bar moves again after 82,944
    // more. The sizes are unsigned, so the middle test must come before the subtraction; it also
    // lets the bar fall back when a new fetch begins.
    if (shown > 0 && shown <= received && received - shown < expected / 100) return;
    // The range goes first, because a new bar ends at 100 and would cut a larger position down to
    // that.
    SendMessage(m_bar.get(), PBM_SETRANGE32, 0, expected);
    SendMessage(m_bar.get(), PBM_SETPOS, received, 0);
  }
  // A fetch that stalls would fail the benchmark anyway.
  CWatchdog m_watchdog{*this, 101, 2000, [] {}};
  Unique<HWND, ::DestroyWindow> m_bar;
};

standin::Picture Gradient(int width, int height) {
  return standin::Picture::Generate(width, height, [](int x, int y) -> uint32_t { return x * 0x10203 + y * 0x30100; });
}

class Stills : public testing::Test {
 protected:
  standin::StillServer server;
  Waiter window;
  CTavrixSocket client;
};

TEST_F(Stills, AreListedFromTheCache) {
  constexpr int kCount = 500;
  for (int number = 1; number <= kCount; ++number) server.Put({Format(".%04d", number), Gradient(100, 75)});
  // The bare client expects this size for each record, as the stills differ only in their
  // four-digit numbers.
  const size_t recordSize = server.Find(".0001")->RecordReply().size();

  const auto list = [&] {
    client.ListStills({.maximum = kCount, .server = server.Address()}, window.Handle());
    window.WaitFor(WM_TAVRIX_THUMBNAIL, kCount);
  };
  const auto listBare = [&] {
    BareClient bare(server.Address());
    bare.Ask("DBList STILL 500 First\r\n", 10 + 6 * kCount + 2);
    for (int number = 1; number <= kCount; ++number) {
      bare.Ask(Format("DBQuery %d STILL\r\n", number), recordSize);
      ASSERT_TRUE(ReadWholeFile(Format(R"(C:\TavrixCache\127.0.0.1\%04d.jpg)", number), 1 << 20));
    }
  };
  // This untimed run fills the cache, whose files the bare client reads. The count below then
  // holds only if the later listings fetch no image again.
  list();
  bench::ReportRatio("Listing 500 cached stills", bench::BestOf(kRuns, list), "a bare client",
                     bench::BestOf(kRuns, listBare), 3);
  EXPECT_EQ(server.CountOf("ReceiveImage"), kCount);
}

TEST_F(Stills, AreFetched) {
  server.Put({".1", Gradient(kWidth, kHeight)});
  const auto fetchBare = [&] {
    // The sizeof counts the text's closing null, so the reply is 10 + 8,294,400 bytes.
    BareClient(server.Address()).Ask("ReceiveImage RGBA STILL .1\r\n", sizeof "1920x1080" + 4 * kWidth * kHeight);
  };
  for (const bool hooksKeys : {false, true}) {
    ListReceiver view(hooksKeys);
    const auto fetch = [&] {
      client.RequestImage(".1", server.Address(), view.Handle());
      view.WaitFor(WM_TAVRIX_IMAGE);
    };
    const auto [ours, bare] = bench::BestOfEach(kRuns, fetch, fetchBare);
    bench::ReportRatio(hooksKeys ? "The same under the browser's key hook" : "Fetching a 1920 x 1080 still into a list",
                       ours, "a bare socket loop", bare, 2);
    // Each wait clears the counts, so this checks the last fetch alone: at least one progress
    // message for each full block of pixels.
    EXPECT_GE(view.CountOf(WM_TAVRIX_PROGRESS), 4 * kWidth * kHeight / CTavrixSocket::kBlockSize);
  }
}

TEST_F(Stills, AreSent) {
  server.SetResolution(kWidth, kHeight);
  const Bytes pixels = Gradient(kWidth, kHeight).ToBytes("RGBA");
  const RecordTexts texts{".1"};
  const auto upload = [&] {
    client.UpdateStill(server.Address(), texts, pixels, window.Handle());
    window.WaitFor(WM_TAVRIX_UPDATE_DONE);
  };
  const auto uploadBare = [&] {
    BareClient bare(server.Address());
    // Each part waits for at least one byte of answer before the next is sent: the command, the
    // header, then the pixels.
    for (const std::string& text : {std::string(kUploadCommand), *UploadHeader(texts)}) bare.Ask(text, 1);
    bare.Ask(AsText(pixels), 1);
  };
  // The server's work on the still would hide ours.
  server.DiscardUploads();
  const auto [ours, bare] = bench::BestOfEach(kRuns, upload, uploadBare);
  bench::ReportRatio("Sending a 1920 x 1080 still", ours, "a bare socket loop", bare, 2);
}

}  // namespace
