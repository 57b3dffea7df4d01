/*
 * Times the rewriting of the info tag in a message of 200 MB against a plain and a flushed copy of
 * the same file, and limits the memory that the rewriting may take.
 */
#include <gtest/gtest.h>

#include "bench/measure.h"
#include "framework/file.h"
#include "media/tags/file_tags.h"
#include "tests/support/scratch.h"

TEST(MessageInfo, OfA200MegabyteMessageIsEdited) {
  const ScratchFolder folder;
  folder.Run("head -c 200M /dev/urandom >large.tms");
  const std::string path = folder / "large.tms", copyPath = folder / "copy.tms";
  const MessageInfo info{"key words", "description"};
  // This write comes before the measuring, so that each measured edit meets a file that already
  // has the tag.
  ASSERT_TRUE(WriteMessageInfoTag(path, info));
  ASSERT_TRUE(AppendFileTag(path, kContentKindsTag, BuildContentKindsPayload(kClipContent)));

  const auto edit = [&] { ASSERT_TRUE(WriteMessageInfoTag(path, info)); };
  const auto copy = [&] { ASSERT_TRUE(CopyFile(path.c_str(), copyPath.c_str(), FALSE)); };
  const auto copyToDisk = [&] {
    copy();
    ASSERT_TRUE(CFile::Open(copyPath, CFile::Mode::kUpdate)->Flush());
  };

  bench::ReportAmount("Message info of 200 MB: memory", bench::PeakMemoryGrowth(edit), "MiB", 16);
  const double seconds = bench::BestOf(3, edit);
  bench::ReportRatio("Message info of 200 MB", seconds, "a plain copy", bench::BestOf(3, copy), 1.5);
  bench::ReportRatio("Message info of 200 MB", seconds, "a copy that is flushed", bench::BestOf(3, copyToDisk), 0);
  // Reading the other tag back shows that the repeated edits kept it.
  EXPECT_EQ(ReadMessageSummary(path).contentFlags, kClipContent);
}
