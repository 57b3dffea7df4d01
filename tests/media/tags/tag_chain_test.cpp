/*
 * Builds files in memory and checks how tags are appended, found, removed and replaced, and how
 * their payloads are read. A tag is its id, a head with the payload's length, the payload, the
 * offset of its own start and a marker, so a chain is followed backwards from the end of the file.
 * Message appends tags behind three host bytes; PayloadOf, Without and ThumbnailsOf then open a
 * new chain and see nothing but those bytes. FailingTarget breaks off writes, CountingSource
 * counts reads, and TailSource refuses reads that begin too early.
 */
#include <gtest/gtest.h>

#include <climits>

#include "media/tags/custom_properties.h"
#include "media/tags/tag_payloads.h"
#include "tests/media/tags/memory_target.h"
#include "tests/support/scratch.h"

namespace {

const std::string kMarker = " 40 F8 BA BD 34 58 91 4B 93 FE 36 B4 A2 EF 34 74 ";
const std::string kInfoId = " E6 5C F8 A9 6F 3D 69 4E B1 16 B7 09 12 E1 DA CE ";
// Stands between the id and the length in the current layout; in the older one the length follows
// the id at once.
const std::string kVersion = " 01 00 00 00 00 00 00 00 00 00 00 00 ";

using Tags = std::vector<std::pair<TagId, Bytes>>;

// The first tag starts at offset 3, and each takes 52 bytes more than its payload: 16 + 12 + 4 in
// front and 4 + 16 behind.
Bytes Message(const Tags& tags) {
  MemoryTarget file;
  file.bytes = Hex("AA BB CC");
  for (const auto& [id, payload] : tags) EXPECT_TRUE(AppendTag(file, id, payload));
  return file.bytes;
}

std::optional<Bytes> PayloadOf(const Bytes& file, const TagId& id) {
  MemorySource source(file);
  return TagChain(source).ReadPayload(id);
}

// The tag must be present, since value() throws on an empty result.
bool CopyWithout(const Bytes& file, const TagId& id, TagTarget& copy) {
  MemorySource source(file);
  TagChain chain(source);
  return CopyWithoutTag(chain, chain.Find(id).value(), copy);
}

Bytes Without(const Bytes& file, const TagId& id) {
  MemoryTarget copy;
  EXPECT_TRUE(CopyWithout(file, id, copy));
  return copy.bytes;
}

MessageThumbnails ThumbnailsOf(const Bytes& file) {
  MemorySource source(file);
  return ReadMessageThumbnails(source);
}

// After `step` good writes, the next ones get only half-way. What a kill at the first of them would leave is kept.
struct FailingTarget : MemoryTarget {
  // The first `step` writes succeed, the next `failures` break off, and later ones succeed again,
  // so that an undo can work once the failures are used up.
  explicit FailingTarget(int step, int failures = 1) : goodWrites(step), failures(failures) {}
  bool WriteAt(uint64_t offset, ByteSpan written) override {
    if (goodWrites-- > 0 || failures == 0) return MemoryTarget::WriteAt(offset, written);
    if (!failed) beforeFailure = bytes;
    failed = true;
    --failures;
    MemoryTarget::WriteAt(offset, written.first(written.size() / 2));
    return false;
  }
  bool Flush() override { return !flushFails; }
  int goodWrites;
  int failures;
  bool failed = false;
  bool flushFails = false;
  Bytes beforeFailure;
};

struct CountingSource : ByteSource {
  explicit CountingSource(ByteSpan bytes) : memory(bytes) {}
  uint64_t Size() const override { return memory.Size(); }
  // The count is raised first and is then not zero, so a read that fails is counted too.
  bool ReadAt(uint64_t offset, std::span<uint8_t> buffer) override { return ++reads && memory.ReadAt(offset, buffer); }
  MemorySource memory;
  int reads = 0;
};

// Refuses every read that begins before the last bytes, as a file does whose other bytes another program has locked.
struct TailSource : ByteSource {
  TailSource(ByteSpan bytes, uint64_t readable) : memory(bytes), readable(readable) {}
  uint64_t Size() const override { return memory.Size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> buffer) override {
    // Capping `readable` at the size keeps the sum from wrapping when UINT64_MAX stands for the
    // whole file. Of 9000 bytes with 4096 readable, a read may begin at 4904 or later.
    return offset + std::min(readable, Size()) >= Size() && memory.ReadAt(offset, buffer);
  }
  MemorySource memory;
  uint64_t readable;
};

}  // namespace

TEST(Tags, AreWrittenByteForByte) {
  // The length 0x16 is 22: twelve bytes of version, texts and number, then ten zeros. The 03
  // before the marker is the tag's start, behind the three host bytes.
  EXPECT_EQ(Message({{kMessageInfoTag, BuildMessageInfoPayload({"a b", "x", 12, true})}}),
            Hex("AA BB CC" + kInfoId + kVersion + "16 00 00 00 02 00 61 20 62 00 78 00 45 31 32 00" +
                " 00 00 00 00 00 00 00 00 00 00 03 00 00 00" + kMarker));
  EXPECT_EQ(BuildContentKindsPayload(0x11), Hex("0C 00 00 00 01 00 00 00 11 00 00 00"));
  EXPECT_EQ(BuildThumbnailsPayload(std::vector<Bytes>{Hex("D8")}),
            Hex("03 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 D8"));
}

TEST(Tags, OfTheOlderLayoutAreReadAndRemovedWhateverTheirLength) {
  // 1 and 65537 both have the low word 1, just like the version of the current layout, so that
  // word alone cannot tell the layouts apart.
  for (const uint32_t length : {1, 2, 65537}) {
    const Bytes payload(length, 7);
    ByteWriter file;
    file.Append(Hex("AA" + kInfoId)).Little<uint32_t>(length).Append(payload).Append(Hex("01 00 00 00" + kMarker));
    const Bytes bytes = file.Take();
    EXPECT_EQ(PayloadOf(bytes, kMessageInfoTag), payload);
    EXPECT_EQ(Without(bytes, kMessageInfoTag), Hex("AA"));
  }
}

// Another writer may fill the reserved bytes. With the first of them 1, a payload of 65,525 bytes would also fit as an
// older tag whose length begins with the version word.
TEST(Tags, OfTheCurrentLayoutAreReadAsSuchWhereTheOlderOneFitsToo) {
  for (const uint8_t reserved : {1, 2}) {
    // Behind the id, the current layout takes 12 + 4 + length bytes and the older reading 4 +
    // reserved * 65536 + 1. This length makes them equal: with 1 reserved, both come to 65,541.
    const uint32_t length = reserved * 65536u - 11;
    Bytes payload(length);
    for (uint32_t i = 0; i < length; ++i) payload[i] = static_cast<uint8_t>(i * 7 + i / 251);
    ByteWriter file;
    file.Append(Hex("AA" + kInfoId)).Little<uint16_t>(1).Little<uint8_t>(reserved).Append(Bytes(9, 0));
    file.Little<uint32_t>(length).Append(payload).Append(Hex("01 00 00 00" + kMarker));
    const Bytes bytes = file.Take();
    EXPECT_EQ(PayloadOf(bytes, kMessageInfoTag), payload) << int{reserved};
    EXPECT_EQ(Without(bytes, kMessageInfoTag), Hex("AA")) << int{reserved};
  }
}

TEST(Tags, ThatAreDamagedAreNotFound) {
  // In turn: a length beyond the file, a start of 0x35 = 53, which is the size of the whole file,
  // and a start far outside it.
  for (const char* rest : {"FF FF FF FF 07 00 00 00 00", "01 00 00 00 07 35 00 00 00", "01 00 00 00 07 FF FF FF FF"}) {
    const Bytes file = Hex(kInfoId + kVersion + rest + kMarker);
    EXPECT_FALSE(PayloadOf(file, kMessageInfoTag)) << rest;
    EXPECT_FALSE(PayloadOf(file, kThumbnailsTag)) << rest;
  }
}

TEST(Tags, SurviveTheRemovalOfAnyOther) {
  const Tags tags = {{kCustomPropertiesTag, Hex("01")}, {kMessageInfoTag, Bytes(5000, 2)}, {kThumbnailsTag, Hex("03")}};
  for (size_t i = 0; i < tags.size(); ++i) {
    Tags others = tags;
    others.erase(others.begin() + i);
    // Tags behind the removed one move, and the start stored in each must follow: without the
    // first tag, 53 bytes long, that of the second goes from 56 to 3.
    EXPECT_EQ(Without(Message(tags), tags[i].first), Message(others)) << i;
  }
}

TEST(Tags, KeepALinkedPictureThatMoves) {
  // The payload links to 2 bytes at 0x98 = 152. The first two tags take 64 and 53 bytes, so the
  // third starts at 3 + 64 + 53 = 120 and its payload 32 bytes on, at 152. Without the info tag
  // the picture lies at 99, so the copy must change the link as well.
  const Bytes file = Message({{kThumbnailsTag, Hex("01 00 00 00 98 00 00 00 02 00 00 00")},
                              {kMessageInfoTag, Hex("00")},
                              {kCustomPropertiesTag, Hex("FF D8")}});
  EXPECT_EQ(ThumbnailsOf(file).jpegs, std::vector<Bytes>{Hex("FF D8")});
  EXPECT_EQ(ThumbnailsOf(Without(file, kMessageInfoTag)).jpegs, std::vector<Bytes>{Hex("FF D8")});
}

TEST(Tags, AreSafeFromAFailureOrAKillAtEachWrite) {
  const Bytes before = Message({{kMessageInfoTag, Hex("01")}, {kCustomPropertiesTag, Hex("02")}});
  // An append takes three writes, so each step breaks a different one. In beforeFailure, the file
  // as a kill would leave it, the old tags must be found in spite of any unfinished one behind
  // them.
  for (int step = 0; step < 3; ++step) {
    FailingTarget file(step);
    file.bytes = before;
    EXPECT_FALSE(AppendTag(file, kMessageInfoTag, Hex("09 09")));
    EXPECT_EQ(file.bytes, before);
    EXPECT_EQ(PayloadOf(file.beforeFailure, kMessageInfoTag), Hex("01"));
    EXPECT_EQ(PayloadOf(file.beforeFailure, kCustomPropertiesTag), Hex("02"));

    FailingTarget copy(step);
    EXPECT_FALSE(CopyWithout(before, kMessageInfoTag, copy));
  }
}

// As in a message too large to copy.
TEST(Tags, ReplacedInPlaceAreAsTheyWereAfterAFailedWrite) {
  const Bytes before = Message({{kMessageInfoTag, Hex("01")}, {kCustomPropertiesTag, Hex("02")}});
  MemorySource source(before);
  const FileTag old = TagChain(source).Find(kMessageInfoTag).value();
  const auto supersede = [&](FailingTarget&& file) {
    file.bytes = before;
    EXPECT_FALSE(SupersedeTag(file, old, kMessageInfoTag, Hex("09 09")));
    return file.bytes;
  };
  // Three writes append the new tag, and the fourth takes the old one's id.
  for (int step = 0; step < 4; ++step) EXPECT_EQ(supersede(FailingTarget(step)), before) << step;
  FailingTarget unflushed(INT_MAX);
  // Every write succeeds here, so the failed flush alone must bring the old bytes back.
  unflushed.flushFails = true;
  EXPECT_EQ(supersede(std::move(unflushed)), before);

  // The fourth write fails, and so does the next one, which tries to undo it. The new tag is whole
  // by then and lies last, so a reader finds it first.
  const Bytes kept = supersede(FailingTarget(3, 2));
  EXPECT_EQ(PayloadOf(kept, kMessageInfoTag), Hex("09 09")) << "the edit must stay when the old tag cannot come back";
  EXPECT_EQ(PayloadOf(kept, kCustomPropertiesTag), Hex("02"));

  MemoryTarget file;
  file.bytes = before;
  ASSERT_TRUE(SupersedeTag(file, old, kMessageInfoTag, Hex("09 09")));
  EXPECT_EQ(PayloadOf(file.bytes, kMessageInfoTag), Hex("09 09"));
  // Once the new tag is removed, the old one must not come to light, as its id has been
  // overwritten.
  EXPECT_FALSE(PayloadOf(Without(file.bytes, kMessageInfoTag), kMessageInfoTag)) << "the old tag has come back";
}

TEST(MessageSummary, TakesTheNewestTagsInOneRead) {
  // The later content tag counts, so the first one, more than 9000 bytes before the end, need not
  // be reached.
  const Bytes file = Message({{kContentKindsTag, BuildContentKindsPayload(1)},
                              {kThumbnailsTag, Bytes(9000)},
                              {kContentKindsTag, BuildContentKindsPayload(0x10)},
                              {kMessageInfoTag, Hex("02 00 6B 00 64 00 44 37 00")}});
  CountingSource source(file);
  const MessageSummary summary = ReadMessageSummary(source);
  EXPECT_EQ(summary.contentFlags, kMixContent);
  EXPECT_EQ(summary.info, (MessageInfo{"k", "d", 7, false}));
  EXPECT_EQ(source.reads, 1);
}

TEST(MessageInfo, OfOtherVersionsOrWithoutItsZeros) {
  // Version 1 leaves the number behind its texts unread, and a text without its zero ends with the
  // payload.
  const std::pair<const char*, MessageInfo> cases[] = {
      {"01 00 6B 00 64 00 45 37 00", {"k", "d"}},
      {"02 00 6B", {"k"}},
      {"03 00 6B 00 64 00", {.reading = MessageInfo::Reading::kUnknownVersion}}};
  const auto infoOf = [](const Bytes& payload) {
    const Bytes file = Message({{kMessageInfoTag, payload}});
    MemorySource source(file);
    TagChain chain(source);
    return ReadMessageInfo(chain);
  };
  for (const auto& [payload, info] : cases) EXPECT_EQ(infoOf(Hex(payload)), info) << payload;

  // A payload of up to 1 MiB is read: two bytes of version and three closing zeros leave 2^20 - 5
  // for the key words. One byte more is reported like an unknown version.
  Bytes longest = Hex("02 00");
  longest.resize((1 << 20) - 3, 'k');
  longest.resize((1 << 20), 0);
  EXPECT_EQ(infoOf(longest)->keyWords.size(), (1u << 20) - 5);
  longest.insert(longest.begin() + 2, 'k');
  EXPECT_EQ(infoOf(longest), (MessageInfo{.reading = MessageInfo::Reading::kUnknownVersion}));
}

TEST(MessageThumbnails, StayWithinTheirPayload) {
  using enum MessageThumbnails::Status;
  // Form 3 gives each picture its own length, so the first is kept although the count is huge and
  // the second claims 9 bytes where one is left. In forms 1 and 2, an offset or length outside the
  // bytes leaves no picture at all.
  const std::tuple<const char*, MessageThumbnails::Status, std::vector<Bytes>> cases[] = {
      {"02 00 00 00 01 00 00 00 D8", kOk, {Hex("D8")}},
      {"03 00 00 00 FF FF FF FF 01 00 00 00 01 00 00 00 D8 01 00 00 00 09 00 00 00 D9", kOk, {Hex("D8")}},
      {"02 00 00 00 FF FF FF FF D8", kUnreadable, {}},
      {"01 00 00 00 FF FF FF FF 02 00 00 00", kUnreadable, {}},
      {"04 00 00 00", kUnknownForm, {}}};
  for (const auto& [payload, status, jpegs] : cases) {
    const MessageThumbnails read = ThumbnailsOf(Message({{kThumbnailsTag, Hex(payload)}}));
    EXPECT_EQ(read.status, status) << payload;
    EXPECT_EQ(read.jpegs, jpegs) << payload;
  }
  EXPECT_EQ(ThumbnailsOf(Message({})).status, kNoTag);
}

// A tag that may lie where the chain could not be read is not taken for none, which an editor would write over.
TEST(Tags, ThatCannotBeReadAreNotTakenForNone) {
  using enum MessageInfo::Reading;
  const Bytes properties = Hex("01 00 00 00 01 00 01 63 01 80 01 00 00 00 00 1E 00 00 00 00 00");
  const Bytes tagged = Message({{kMessageInfoTag, BuildMessageInfoPayload({"news", "Old"})},
                                {kCustomPropertiesTag, properties},
                                {kThumbnailsTag, Bytes(9000)}});
  const Bytes untagged(5000, 0x5A);
  const struct {
    const Bytes& file;
    uint64_t readable;
    std::optional<MessageInfo> info;
    bool loaded;
    size_t containers;
  } cases[] = {{tagged, UINT64_MAX, MessageInfo{"news", "Old"}, true, 1},
               {tagged, 0, MessageInfo{.reading = kUnreadable}, false, 0},
               // The thumbnails' trailer, but not their start.
               {tagged, 4096, MessageInfo{.reading = kUnreadable}, false, 0},
               {untagged, UINT64_MAX, std::nullopt, true, 0},
               {untagged, 0, MessageInfo{.reading = kUnreadable}, false, 0}};
  // Nullopt, or a load that succeeds with no containers, means that there is no tag; kUnreadable
  // and a failed load mean that this could not be found out.
  for (const auto& [file, readable, info, loaded, containers] : cases) {
    SCOPED_TRACE(testing::Message() << file.size() << " bytes, " << readable << " readable");
    TailSource source(file, readable);
    TagChain chain(source);
    EXPECT_EQ(ReadMessageInfo(chain), info);
    CPropertyManager manager;
    EXPECT_EQ(manager.LoadFromMessage(source), loaded);
    EXPECT_EQ(manager.GetCount(), containers);
  }
}
