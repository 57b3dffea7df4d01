#include "stores/tavrix/tavrix_socket.h"

#include <gmock/gmock.h>

#include "framework/file.h"
#include "framework/text.h"
#include "imagekit/bitmap.h"
#include "resources/messages.h"
#include "standins/still_server/still_server.h"
#include "tests/support/scratch.h"
#include "tests/support/waiting.h"

using namespace std::string_literals;
using standin::Mishap;
using standin::Picture;
using testing::ElementsAre;

namespace {

// Orange above blue at the left, green at the right.
Picture Flag(int width, int height) {
  return Picture::Generate(width, height, [=](int x, int y) -> uint32_t {
    // The top byte is 0x40 in the right half and 0 in the left, so comparing whole pictures checks
    // the fourth channel too.
    return x >= width / 2 ? 0x4000C000 : y < height / 2 ? 0x00F08000 : 0x000020E0;
  });
}

void ExpectFlag(const imagekit::Image& thumbnail) {
  ASSERT_EQ(thumbnail.GetSize(), (imagekit::Size{100, 75}));
  // The thumbnail may come from a JPEG file, which shifts the levels a little, so 12 either way is
  // allowed. Both points lie well away from the colour borders at x = 50 and y = 37, where scaling
  // mixes the colours.
  const auto about = [](int level) { return testing::AllOf(testing::Ge(level - 12), testing::Le(level + 12)); };
  const auto at = [&](int x, int y) { return std::vector<int>(thumbnail.Pixel(x, y), thumbnail.Pixel(x, y) + 3); };
  EXPECT_THAT(at(10, 10), ElementsAre(about(0xF0), about(0x80), about(0)));
  EXPECT_THAT(at(10, 65), ElementsAre(about(0), about(0x20), about(0xE0)));
}

// Notes what the client sends to it.
class Listener : public CWnd {
 public:
  // A child of HWND_MESSAGE is a message-only window: it is never shown but still receives what is
  // sent or posted to it.
  Listener() { Create(HWND_MESSAGE, {.style = 0}); }

  std::vector<std::string> events;
  std::function<void(const std::string&)> onEvent = [](const std::string&) {};
  imagekit::Image image;
  std::pair<size_t, size_t> progress;

 private:
  // An empty text means that the message is no event and goes on to CWnd. Progress just overwrites
  // its former values, so the event lists do not depend on the number of pieces in which an image
  // arrives.
  std::string Take(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_TAVRIX_LIST_DONE: return "list";
      case WM_TAVRIX_RECORD: return "record " + UnpackParameter<CTavrixFileInfo&>(wParam).Description();
      case WM_TAVRIX_THUMBNAIL:
        image = imagekit::BitmapToRGB(UnpackParameter<UniqueBitmap&>(wParam).get());
        return "thumbnail " + std::to_string(lParam);
      case WM_TAVRIX_PROGRESS: progress = {wParam, lParam}; return {};
      case WM_TAVRIX_IMAGE: image = UnpackParameter<imagekit::Image&>(wParam); return "image";
      case WM_TAVRIX_NO_IMAGE: return "no image";
      case WM_TAVRIX_UPDATE_HEADER: return "header "s + UnpackParameter<const char*>(wParam);
      case WM_TAVRIX_UPDATE_IMAGE: return "pixels "s + UnpackParameter<const char*>(wParam);
      case WM_TAVRIX_UPDATE_DONE: return "done";
      case WM_TAVRIX_RESOLUTION: return "full " + std::to_string(wParam) + 'x' + std::to_string(lParam);
      case WM_TAVRIX_RESOLUTION_TN: return "small " + std::to_string(wParam) + 'x' + std::to_string(lParam);
      case WM_TAVRIX_FELL_SILENT: return "silent";
      default: return {};
    }
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    const std::string event = Take(message, wParam, lParam);
    if (event.empty()) return CWnd::WindowProc(message, wParam, lParam);
    // Noted ahead of the handler, so the event is in the list even when the handler destroys the
    // window or starts another request.
    events.push_back(event);
    onEvent(event);
    return 0;
  }
};

class TavrixSocketTest : public testing::Test {
 protected:
  TavrixSocketTest() {
    server.Put({".0042", Flag(8, 6), "first"});
    server.Put({.name = ".0043", .picture = Flag(8, 6), .description = "second", .isClip = true});
  }

  // Gives the events so far, and forgets them.
  std::vector<std::string> EventsUpTo(const std::string& last) {
    // The list is taken as soon as `last` is in it, so callers name the event that should end the
    // sequence. Anything that comes later stays for the next call.
    EXPECT_TRUE(WaitUntil([&] { return std::ranges::count(window.events, last) > 0; })) << last;
    return std::exchange(window.events, {});
  }
  // ASSERT_TRUE needs a function without a result and leaves only this one when it fails, so the
  // caller goes on.
  void List() { ASSERT_TRUE(client.ListStills({.listKind = 3, .server = server.Address()}, window.Handle())); }
  std::vector<std::string> ListWhole() {
    List();
    return EventsUpTo("thumbnail 1");
  }
  void WaitForHangUp() {
    // No connection is open before the client has connected either, so a transcript is required as
    // well.
    EXPECT_TRUE(WaitUntil([&] { return !server.Transcripts().empty() && server.OpenConnections() == 0; }));
  }
  // Hangs up first, so that the transcript is complete when it is read.
  std::string LastTranscript() {
    client.Disconnect();
    WaitForHangUp();
    return server.Transcripts().back();
  }
  std::string CacheFile(const std::string& name) const { return R"(C:\TavrixCache\)" + server.Address() + '\\' + name; }

  // An address for each test gives it an empty cache.
  static inline int s_tests = 0;
  // Members are destroyed in reverse order: the client goes first, then the window it reports to,
  // and the server last.
  standin::StillServer server{Format("127.0.1.%d", ++s_tests)};
  Listener window;
  CTavrixSocket client;
};

const std::vector<std::string> kWholeListing{"list", "record first", "thumbnail 0", "record second", "thumbnail 1"};

TEST_F(TavrixSocketTest, ListingFetchesThumbnailsOnceAndKeepsTheirColours) {
  server.SplitReplies(1);
  EXPECT_EQ(ListWhole(), kWholeListing);
  ExpectFlag(window.image);
  EXPECT_EQ(LastTranscript(),
            "DBList All 100 First\r\nDBQuery 42 All\r\nReceiveImage RGBA STILL TN 42\r\n\0"
            "DBQuery 43 All\r\nReceiveImage RGBA STILL TN 43\r\n\0"s);
  // The orange has red 0xF0, or 0.94, and the lower part has blue 0xE0, or 0.88, so the two limits
  // rule out a file with red and blue swapped.
  EXPECT_EQ(ScratchFolder().Run("convert " + LinuxPath(CacheFile("0042.jpg")) +
                                " -format '%m %wx%h %Q %[fx:p{10,10}.r>0.9] %[fx:p{10,65}.b>0.8]' info:"),
            "JPEG 100x75 50 1 1");

  // The second listing asks for both records again but for no image, so its colours have been
  // through the JPEG files.
  EXPECT_EQ(ListWhole(), kWholeListing);
  ExpectFlag(window.image);
  EXPECT_EQ(LastTranscript(), "DBList All 100 First\r\nDBQuery 42 All\r\nDBQuery 43 All\r\n");
  EXPECT_THAT(std::string(AsText(ReadBytes(R"(c:\dump.txt)"))), testing::HasSubstr("\r\n\r\nUpdated view 0."));
}

TEST_F(TavrixSocketTest, CacheMissesOnAnotherTimeOrSize) {
  ListWhole();
  server.Put({.name = ".0042", .picture = Flag(8, 6), .description = "first", .time = "13:30:01"});
  const FileStatus status = GetFileStatus(CacheFile("0043.jpg")).value();
  ScratchFolder().Run("convert -size 50x75 xc:red " + LinuxPath(CacheFile("0043.jpg")));
  // With its former times back, the file differs from the cached one in its contents and
  // dimensions but not in its time, so the time alone cannot cause the new fetch.
  ASSERT_TRUE(SetFileTimes(CacheFile("0043.jpg"), status));
  ListWhole();
  // Two fetches fill the cache and two replace its entries, one for the changed time and one for
  // the changed size. The third listing adds none, so the replaced files count as valid again.
  EXPECT_EQ(server.CountOf("ReceiveImage"), 4);
  ListWhole();
  EXPECT_EQ(server.CountOf("ReceiveImage"), 4);
}

TEST_F(TavrixSocketTest, NameThatLeavesTheFolderIsNotCached) {
  // The digits still give the ids 42 and 43, so both records are found and shown. The backslash
  // and the colon would lead a file name out of the cache folder, so no file may appear.
  server.Arrange({"DBList", Mishap::kReplace, 0, "\r\n\r\n\\42\tx:43\t\r\n"});
  EXPECT_EQ(ListWhole(), kWholeListing);
  EXPECT_FALSE(CFileFind(CacheFile("*")).Next());
}

TEST_F(TavrixSocketTest, RecordWithoutPictureDoesNotHoldUpTheListing) {
  server.Put({".0042", {}, "first"});
  EXPECT_THAT(ListWhole(), ElementsAre("list", "record first", "record second", "thumbnail 1"));
}

TEST_F(TavrixSocketTest, HandlerMayEndTheListingAtEveryStep) {
  for (size_t step = 0; step < 3; ++step) {
    window.onEvent = [&](const std::string& event) {
      // Starting a request ends the listing from inside the handler. At step 1 the events are
      // "list", "record first" and then the resolution, with no thumbnail between. The last
      // transcript holds just the new command, so it travels on a connection of its own.
      if (event == kWholeListing[step]) client.QueryResolution(server.Address(), true, window.Handle());
    };
    List();
    std::vector<std::string> expected(kWholeListing.begin(), kWholeListing.begin() + step + 1);
    expected.push_back("small 120x90");
    EXPECT_EQ(EventsUpTo("small 120x90"), expected);
    EXPECT_EQ(LastTranscript(), "ResolutionQuery TN\r\n");
  }
}

TEST_F(TavrixSocketTest, ListingStopsWithItsWindow) {
  window.onEvent = [&](const std::string&) { window.DestroyWindow(); };
  List();
  WaitForHangUp();
  // Both DBList and DBQuery count here. The first query may already be on its way when the window
  // goes, but no other may follow.
  EXPECT_LE(server.CountOf("DB"), 2);
}

TEST_F(TavrixSocketTest, LargeStillTravelsBothWays) {
  const Picture picture = Flag(1920, 1080);
  server.SetResolution(1920, 1080);
  ASSERT_TRUE(client.QueryResolution(server.Address(), false, window.Handle()));
  EventsUpTo("full 1920x1080");

  const RecordTexts texts{".7", "Big", {"a", "b", " ", "d", "e", "f", "g", "h"}};
  ASSERT_TRUE(client.UpdateStill(server.Address(), texts, picture.ToBytes("RGBA"), window.Handle()));
  EXPECT_THAT(EventsUpTo("done"), ElementsAre("header .7", "pixels .7", "done"));
  // The transcript shows the header lines without the pixels, which are compared through the
  // picture that the server has stored. The blank third field must arrive as a blank.
  EXPECT_EQ(LastTranscript(),
            "UpdateDB RGBA\r\nStillID\t.7\r\nStillNode\tTavrix100\r\nTNNode\tTavrix100\r\nDesc\tBig\r\nFld1\ta\r\n"
            "Fld2\tb\r\nFld3\t \r\nFld4\td\r\nFld5\te\r\nFld6\tf\r\nFld7\tg\r\nFld8\th\r\n");
  EXPECT_TRUE(server.Find(".7").value().picture == picture);

  ASSERT_TRUE(client.RequestImage(".7", server.Address(), window.Handle()));
  EventsUpTo("image");
  EXPECT_TRUE(window.image == imagekit::Image(picture.ToBytes("RGBA"), {1920, 1080}, 32));
  // 1920 x 1080 pixels of four bytes are 8,294,400 bytes, and the last progress has to report them
  // all.
  EXPECT_EQ(window.progress, (std::pair<size_t, size_t>(8'294'400, 8'294'400)));
  EXPECT_EQ(LastTranscript(), "ReceiveImage RGBA STILL .7\r\n\0"s);
}

TEST_F(TavrixSocketTest, RetryRepeatsARecordEditAsARecordEdit) {
  server.Arrange({"ReceiveImage", Mishap::kStall, 20});
  // An edit of the texts first fetches the picture of .0042 and then uploads it under the new name
  // .0050. A retry that repeated the fetch alone would end with "image" and change no record.
  ASSERT_TRUE(client.UpdateStillInfo(server.Address(), {".0050", "edited"}, window.Handle(), ".0042"));
  // The reply stalls after 20 bytes. Its size "8x6" and the zero byte take 4, which leaves 16
  // bytes of pixels.
  ASSERT_TRUE(WaitUntil([&] { return window.progress.first == 16; }));
  client.RetryImageRequest();
  window.onEvent = [&](const std::string&) { client.RetryImageRequest(); };  // too late: it must not abort the upload
  EXPECT_THAT(EventsUpTo("done"), ElementsAre("header .0042", "pixels .0042", "done"));
  EXPECT_EQ(server.Find(".0050").value().description, "edited");
  EXPECT_TRUE(server.Find(".0050").value().picture == Flag(8, 6));
}

TEST_F(TavrixSocketTest, FetchThatCannotSucceedSaysSo) {
  // In turn: no pixels, a side that is too long, sides whose product is too large, and a size that
  // never ends.
  for (const std::string& reply : {"0x0\0"s, "70000x2\0"s, "60000x60000\0"s, std::string(1000, '?')}) {
    server.Arrange({"ReceiveImage", Mishap::kReplace, 0, reply});
    ASSERT_TRUE(client.UpdateStillInfo(server.Address(), {".0042"}, window.Handle(), ".0042"));
    EXPECT_THAT(EventsUpTo("no image"), ElementsAre("no image"));
    WaitForHangUp();
  }
  EXPECT_FALSE(client.RequestImage(".1\r\nUpdateDB RGBA", server.Address(), window.Handle()));
  EXPECT_THAT(window.events, ElementsAre("no image"));
  // This holds for the loop as well: a failed fetch must not lead to an upload, which would
  // replace the record without having its picture.
  EXPECT_EQ(server.CountOf("UpdateDB"), 0);
  EXPECT_FALSE(client.RequestImage(".0042", "", window.Handle()));
}

TEST_F(TavrixSocketTest, BytesBehindAReplyChangeNothingAndAFloodIsCutOff) {
  // The literals are split because "\05" would be one octal escape. The second size must raise no
  // event, and the 4 MiB of zeros must make the client hang up, since nothing here calls
  // Disconnect before the wait.
  server.Arrange({"ResolutionQuery", Mishap::kReplace, 0,
                  "4x3\0"
                  "5x6\0"s +
                      std::string(4 << 20, '\0')});
  ASSERT_TRUE(client.QueryResolution(server.Address(), false, window.Handle()));
  WaitForHangUp();
  EXPECT_THAT(window.events, ElementsAre("full 4x3"));
}

TEST_F(TavrixSocketTest, ListingThatFallsSilentEndsWithWhatHasCome) {
  constexpr std::chrono::milliseconds kLimit(300);
  client.SetSilenceLimit(kLimit);
  // The first thumbnail is cached once it has come.
  const std::pair<Mishap, std::vector<std::string>> kStops[] = {
      {{"DBList", Mishap::kStall, 3}, {"silent"}},
      {{"ReceiveImage RGBA STILL TN 42", Mishap::kDrop, 20}, {"list", "record first", "silent"}},
      {{"DBQuery 43", Mishap::kStall, 5}, {"list", "record first", "thumbnail 0", "silent"}},
      {{"ReceiveImage RGBA STILL TN 43", Mishap::kStall, 20},
       {"list", "record first", "thumbnail 0", "record second", "silent"}},
  };
  // A dropped connection ends with the same event as a stalled one. What came before it stays
  // reported, and the client then hangs up by itself.
  for (const auto& [mishap, events] : kStops) {
    server.Arrange(mishap);
    List();
    EXPECT_EQ(EventsUpTo("silent"), events) << mishap.command;
    WaitForHangUp();
  }
  server.Arrange({"ResolutionQuery", Mishap::kStall, 4});
  ASSERT_TRUE(client.QueryResolution(server.Address(), false, window.Handle()));
  EXPECT_EQ(EventsUpTo("silent"), std::vector<std::string>{"silent"});

  // Neither a listing that has ended nor a connection that was never made is watched any longer.
  EXPECT_EQ(ListWhole(), kWholeListing);
  CTavrixSocket refused;
  refused.SetSilenceLimit(kLimit);
  ASSERT_TRUE(refused.ListStills({.listKind = 3, .server = "127.0.0.9"}, window.Handle()));
  // One second is more than three times the limit of 300 ms, enough for a watch that was still
  // running to send its event.
  EXPECT_FALSE(WaitUntil([&] { return !window.events.empty(); }, std::chrono::seconds(1)));
}

TEST_F(TavrixSocketTest, DropAnywhereLeavesTheClientUsable) {
  int connections = 0;
  for (const char* command : {"DBList", "DBQuery", "ReceiveImage"}) {
    // With 0 the connection goes before any byte of the reply, and even 17 bytes are too few to
    // complete the first thumbnail.
    for (const size_t after : {0, 1, 3, 4, 9, 17}) {
      server.Arrange({command, Mishap::kDrop, after});
      List();
      ++connections;
      // One listing is to make one connection, so the number of transcripts must match exactly.
      // Waiting for the hang-up keeps the next mishap from striking the old connection.
      ASSERT_TRUE(
          WaitUntil([&] { return std::ssize(server.Transcripts()) == connections && server.OpenConnections() == 0; }));
    }
  }
  client.Disconnect();
  // A partial thumbnail must be neither shown nor cached. From the cache it would turn up in a
  // later run, and the ReceiveImage mishaps would no longer strike the first record.
  EXPECT_THAT(std::exchange(window.events, {}), testing::Not(testing::Contains("thumbnail 0")));
  EXPECT_EQ(ListWhole(), kWholeListing);
}

}  // namespace
