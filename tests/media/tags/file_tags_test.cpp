/*
 * Edits the tags at the end of files on disk and checks that the other tags and the host's bytes
 * survive. WriteMessage lays down the starting point: host data, then the info tag, the properties
 * and the pictures, so that a rewrite of the info has two tags behind it to preserve. Further
 * tests try a locked and a read-only file, kill a child process amid its edits, and read the
 * version code from a file's first bytes.
 */
#include "media/tags/file_tags.h"

#include <gtest/gtest.h>

#include "framework/file.h"
#include "media/tags/custom_properties.h"
#include "tests/support/killing.h"
#include "tests/support/scratch.h"

namespace {

const Bytes kProperties = Hex("01 00 00 00 01 00 01 63 01 80 01 00 00 00 00 1E 00 00 00 00 00");
const Bytes kPictures(200'000, 0xD8);
const MessageInfo kOld{"old", "words", 1, true};
const MessageInfo kNew{"new", "longer words", 2, false};

std::string WriteMessage(const ScratchFolder& folder, ByteSpan hostData) {
  const std::string path = folder.Write("a.tms", hostData);
  EXPECT_TRUE(WriteMessageInfoTag(path, kOld));
  EXPECT_TRUE(AppendFileTag(path, kCustomPropertiesTag, kProperties));
  EXPECT_TRUE(AppendFileTag(path, kThumbnailsTag, kPictures));
  return path;
}

}  // namespace

TEST(FileTags, AreReplacedInPlaceInALargeMessage) {
  const ScratchFolder folder;
  const std::string path = WriteMessage(folder, Bytes(33 << 20, 'h'));
  ASSERT_TRUE(WriteMessageInfoTag(path, kNew));
  EXPECT_EQ(ReadMessageInfoTag(path), kNew);
  EXPECT_EQ(ReadFileTag(path, kCustomPropertiesTag), kProperties);
  EXPECT_EQ(ReadFileTag(path, kThumbnailsTag), kPictures);
}

TEST(FileTags, AreReplacedWithoutHarmToTheOthers) {
  const ScratchFolder folder;
  const std::string path = WriteMessage(folder, AsBytes("host"));
  ASSERT_TRUE(WriteMessageInfoTag(path, kNew));
  EXPECT_EQ(ReadMessageSummary(path).info, kNew);
  EXPECT_EQ(ReadFileTagById(path, "{174CB2DF-0AFA-4A2D-8E54-3D3DA8A54BE6}"), kPictures);
  EXPECT_FALSE(ReadFileTagById(path, "no id"));
  CPropertyManager manager;
  manager.LoadFromMessageFile(path);
  EXPECT_EQ(manager.GetCount(), 1u);

  // The old tag is cut out to the byte: the file is what writing the new one in its place would have made.
  const std::string expected = folder.Write("b.tms", AsBytes("host"));
  // The info goes in last here, because replacing it in the other file puts the new tag at the
  // end.
  ASSERT_TRUE(AppendFileTag(expected, kCustomPropertiesTag, kProperties));
  ASSERT_TRUE(AppendFileTag(expected, kThumbnailsTag, kPictures));
  ASSERT_TRUE(WriteMessageInfoTag(expected, kNew));
  EXPECT_EQ(ReadBytes(path), ReadBytes(expected));
  EXPECT_FALSE(AppendFileTag(folder / "gone.tms", kThumbnailsTag, kPictures));
  // No temporary file stays behind, and the failed append has not created gone.tms.
  EXPECT_EQ(folder.Run("ls -A"), "a.tms\nb.tms\n");
}

TEST(FileTags, OfALockedOrReadOnlyMessageStay) {
  const ScratchFolder folder;
  const std::string path = WriteMessage(folder, AsBytes("host"));
  const Bytes before = ReadBytes(path);
  {
    // The handle has to close before the checks that follow, or the lock alone would explain their
    // refusals.
    const auto heldByAnother = CFile::Open(path, CFile::Mode::kUpdate);
    EXPECT_FALSE(WriteMessageInfoTag(path, kNew));
  }
  // An empty payload is refused even though the file can be written.
  EXPECT_FALSE(ReplaceFileTag(path, kMessageInfoTag, {}));
  SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(WriteMessageInfoTag(path, kNew));
  EXPECT_EQ(ReadMessageInfoTag(path), kOld);
  EXPECT_EQ(ReadBytes(path), before);
  SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The child process of the next test.
TEST(FileTags, DISABLED_EditsUntilKilled) {
  Victim victim;
  const std::string& path = victim.Path();
  // Whichever write the kill hits, the info is kOld or kNew and the pictures are the same bytes,
  // so the parent can check every outcome alike. A write that returns false ends the loop.
  while (victim.Writes([&] { return WriteMessageInfoTag(path, kNew); }) &&
         victim.Writes([&] { return AppendFileTag(path, kThumbnailsTag, kPictures); }) &&
         victim.Writes([&] { return WriteMessageInfoTag(path, kOld); }) &&
         victim.Writes([&] { return ReplaceFileTag(path, kThumbnailsTag, kPictures); })) {
    victim.EndRound();
  }
}

TEST(FileTags, SurviveAKillAtAnyMoment) {
  const Bytes hostData(300'000, 0x5A);
  Killer killer("EditsUntilKilled");
  SCOPED_TRACE(killer.Seed());
  // A loaded machine may let the victim's round run slower than when it was timed, so that kills land between writes:
  // more are made, up to four times as many, until most have landed in one.
  const int kills = WantedKills();
  int inWrite = 0, kill = 0;
  // With 10 kills wanted and 5 of them in a write, 2 * 5 <= 10 asks for an eleventh; if that one
  // hits, 12 > 11 ends the loop and meets the check below it. At 40 the loop gives up.
  for (; kill < kills || (2 * inWrite <= kill && kill < 4 * kills); ++kill) {
    const ScratchFolder folder;
    const std::string path = WriteMessage(folder, hostData);
    inWrite += killer.KillAtRandom(path);

    ASSERT_TRUE(AsText(ReadBytes(path)).starts_with(AsText(hostData)));
    ASSERT_EQ(ReadFileTag(path, kCustomPropertiesTag), kProperties);
    ASSERT_EQ(ReadFileTag(path, kThumbnailsTag), kPictures);
    const auto info = ReadMessageInfoTag(path);
    ASSERT_TRUE(info == kOld || info == kNew);
    // The next write has to work on whatever the kill left, and afterwards nothing may lie beside
    // the message.
    ASSERT_TRUE(WriteMessageInfoTag(path, kNew));
    ASSERT_EQ(folder.Run("ls -A"), "a.tms\n") << "after kill " << kill;
  }
  EXPECT_GT(2 * inWrite, kill) << "only " << inWrite << " of " << kill << " kills landed in a write";
}

TEST(GetTamsoFileVersion, ReadsTheFirstBytes) {
  const ScratchFolder folder;
  // The low word decides: 0x4D27 is returned itself, 0 gives the whole 32-bit number and 1 gives
  // the high word. Two bytes are too few, hence -2, and the signature of an OLE compound file
  // gives 0x3C00.
  const std::pair<const char*, int> cases[] = {{"27 4D 01 00", 0x4D27},
                                               {"00 00 02 00", 0x20000},
                                               {"01 00 07 00", 7},
                                               {"01 00", -2},
                                               {"D0 CF 11 E0 A1 B1 1A E1", 0x3C00}};
  for (const auto& [hex, code] : cases) EXPECT_EQ(GetTamsoFileVersion(folder.Write("a.tms", Hex(hex))), code) << hex;
  EXPECT_EQ(GetTamsoFileVersion(folder / "gone.tms"), -1);
}
