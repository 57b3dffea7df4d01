/*
 * Feeds server replies from memory to the reply parsers and checks what they make of them.
 * ReadSplitEverywhere compares the result of a whole reply with that of the same reply cut in two,
 * so a test that uses it also checks that the parser keeps its state between packets. RecordText
 * builds the record replies. Oversized or endless replies must end in BadReply.
 */
#include "stores/tavrix/replies.h"

#include <gmock/gmock.h>

#include <ctime>

#include "framework/text.h"

using namespace std::string_literals;
using testing::ElementsAre;
using testing::Field;

namespace {

template <class Reply>
bool Feed(Reply& reply, std::string_view bytes) {
  ByteReader packet(AsBytes(bytes));
  return reply.Feed(packet);
}

// Splits the reply at every byte, with more behind it than belongs to it, and gives what the last reading made of it.
template <class Reply, class Result>
auto ReadSplitEverywhere(const std::string& bytes, Result resultOf) {
  Reply whole;
  EXPECT_TRUE(Feed(whole, bytes));
  const auto expected = std::invoke(resultOf, whole);
  // A cut of 0 feeds an empty packet first. The full length is left out, since the first part
  // would then already complete the reply.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    Reply reply;
    EXPECT_FALSE(Feed(reply, bytes.substr(0, cut))) << cut;
    EXPECT_TRUE(Feed(reply, bytes.substr(cut) + "9\t9x9\r\n\0\r\n"s + bytes)) << cut;
    EXPECT_TRUE(std::invoke(resultOf, reply) == expected) << cut;
  }
  return expected;
}

// The count covers the values after Type, with Date and Time among them: 11 gives v0 to v8 and
// then those two.
std::string RecordText(const std::string& kind, int count, const std::string& date, const std::string& time) {
  std::string text = "30\r\nType\t" + kind + "\r\n";
  for (int index = 0; index < count - 2; ++index) text += Format("Key\tv%d\r\n", index);
  return text + "Date\t" + date + "\r\nTime\t" + time + "\r\n";
}

TEST(ListReply, GivesTheNamesThatATabFollows) {
  const auto records =
      ReadSplitEverywhere<ListReply>("2 found\r\n9\r?\n.0042\tA1b2\tnone\t13\r\n", &ListReply::Records);
  // The id is made of the digits in the name: ".0042" gives 42, "A1b2" gives 12 and "none" gives
  // 0. No tab follows "13", so it is no name.
  EXPECT_THAT(records,
              ElementsAre(CTavrixFileInfo{.id = 42, .name = ".0042"}, CTavrixFileInfo{.id = 12, .name = "A1b2"},
                          CTavrixFileInfo{.id = 0, .name = "none"}));
  EXPECT_THAT(ReadSplitEverywhere<ListReply>("0\r\n0\r\n\r\n", &ListReply::Records), ElementsAre());
}

TEST(RecordReply, PlacesTheValuesByTheKind) {
  const auto read = [](const char* kind, int count) {
    return ReadSplitEverywhere<RecordReply>(RecordText(kind, count, "1/2/2003", "4:05:06"), &RecordReply::Record);
  };
  // In lower case the kind is no message, so the second record is read as a still, with its
  // description at v14 and its fields from v15 to v22. A message has its description at v8, behind
  // the fields.
  const CTavrixFileInfo clip = read("ZORMessage", 11), still = read("zormessage", 29);
  EXPECT_TRUE(clip.isMessage);
  EXPECT_EQ(clip.Description(), "v8");
  EXPECT_THAT(std::vector(clip.Fields().begin(), clip.Fields().end()),
              ElementsAre("v1", "v2", "v3", "v4", "v5", "v6", "v7"));
  EXPECT_FALSE(still.isMessage);
  EXPECT_EQ(still.Description(), "v14");
  EXPECT_EQ(still.Fields().front() + still.Fields().back(), "v15v22");

  // tm_mon counts from 0 and tm_year from 1900, so this is 2 January 2003: the reply's date has
  // the month first. With tm_isdst at -1, mktime itself decides on summer time.
  std::tm moment{.tm_sec = 6, .tm_min = 5, .tm_hour = 4, .tm_mday = 2, .tm_mon = 0, .tm_year = 103, .tm_isdst = -1};
  EXPECT_THAT((std::vector{clip, still}), testing::Each(Field(&CTavrixFileInfo::time, std::mktime(&moment))));
}

TEST(RecordReply, ShowsTheTimeOnATwelveHourClock) {
  // Hour 0 is shown as 12 AM, 12 as 12 PM and 13 as 1 PM. A missing time counts as midnight, while
  // a date without its three parts gives the start of 1970 and drops the time as well.
  const char* const cases[][3] = {{"12/31/2003", "0:05:09", "12/31/2003 12:05 AM"},
                                  {"01/ 2/2004x", "12:00:00", "1/2/2004 12:00 PM"},
                                  {"1/2/2004", "13:30:00", "1/2/2004 1:30 PM"},
                                  {"1/2/2004", "", "1/2/2004 12:00 AM"},
                                  {"5/2004", "13:30:00", "1/1/1970 12:00 AM"}};
  for (const auto& [date, time, shown] : cases) {
    RecordReply reply;
    ASSERT_TRUE(Feed(reply, RecordText("STILL", 29, date, time)));
    EXPECT_EQ(reply.Record().dateText, shown);
  }
}

TEST(ResolutionReply, PassesOverTheMarksAheadOfTheWidth) {
  // The literal is split because "\5720x486" would read \572 as one octal escape.
  const auto size = ReadSplitEverywhere<ResolutionReply>(
      "\2\5"
      "720x486\0"s,
      &ResolutionReply::Size);
  EXPECT_EQ(size, (imagekit::Size{720, 486}));
}

TEST(ImageReply, TakesExactlyThePixelsAnnounced) {
  // Six pixels of four bytes make these 24 bytes. The zero byte and the line break among them must
  // be taken as pixels, not as an end.
  const std::string pixels = "x\0\r\nabcdefghijklmnopqrst"s;
  const auto image = ReadSplitEverywhere<ImageReply>("3x2\0"s + pixels, &ImageReply::TakeImage);
  EXPECT_EQ(image.GetSize(), (imagekit::Size{3, 2}));
  EXPECT_EQ(AsText(image.Pixels()), pixels);
  EXPECT_TRUE(ReadSplitEverywhere<ImageReply>("0x0\0"s, &ImageReply::TakeImage).IsEmpty());
}

TEST(ImageReply, RefusesAnAbsurdSize) {
  // Two sides that are not refused for their sign or length can still have too large a product:
  // 32768 x 32768 x 4 bytes is 2^32, which would wrap to 0 in 32 bits.
  for (const std::string size : {"65536x1", "1x65536", "-1x-1", "65535x65535", "32768x32768", "99999999999x4"}) {
    ImageReply reply;
    EXPECT_THROW(Feed(reply, size + '\0'), BadReply) << size;
  }
}

TEST(Replies, ThatNeverEndAreRefused) {
  // These 2 MiB of digits hold no line end and no zero byte, so each parser has to give up by a
  // limit of its own.
  const auto flood = [](auto reply) { EXPECT_THROW(Feed(reply, std::string(2 << 20, '1')), BadReply); };
  std::apply([&](auto... replies) { (flood(replies), ...); },
             std::tuple<ListReply, RecordReply, ResolutionReply, ImageReply, UploadReply, NoReply>());

  // Both replies end properly, so Feed accepts them and it is Records that refuses: 65536 tabs
  // make as many empty names, and the other holds one name of 256 characters.
  for (const std::string& names : {std::string(65536, '\t'), std::string(256, 'n') + '\t'}) {
    ListReply reply;
    ASSERT_TRUE(Feed(reply, "\r\n\r\n" + names + "\r\n"));
    EXPECT_THROW(reply.Records(), BadReply);
  }
}

}  // namespace
