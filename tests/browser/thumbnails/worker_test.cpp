/*
 * Runs thumbnail workers for bare popup windows and checks that finished pictures reach their
 * owner although a former worker hangs or is stopped, or a post fails. A worker gets its jobs, the
 * thread of its predecessor and, if the test wants one, a making function when it is built; the
 * owner then collects with TakeResults. Events hold a making function at a known point, so that
 * the order of the threads does not hang on timing. The ThumbnailItems tests need no worker: they
 * pass jobs and results by hand between Request, TakeJobs and Accept.
 */
#include <gmock/gmock.h>

#include "browser/thumbnails/thumbnail_items.h"
#include "framework/file.h"
#include "framework/window.h"
#include "imagekit/formats.h"
#include "resources/messages.h"
#include "tests/browser/thumbnails/sample_cache.h"
#include "tests/support/failing_posts.h"
#include "tests/support/pictures/pictures.h"
#include "tests/support/scratch.h"
#include "tests/support/waiting.h"

namespace {

MadeThumbnail Numbered(int number) { return {.thumbnail = ThumbnailOf(NumberedPicture(number))}; }

TEST(Worker, OneThatIsStuckHoldsUpNeitherThePaneNorItsSuccessor) {
  const ScratchFolder folder;
  const ThumbnailJob job{FileKind::kImage, folder.Write("a.jpg"), 0, 1};
  CWnd pane;
  pane.Create(nullptr, {.style = WS_POPUP});
  CEvent entered, released;
  std::atomic<int> files = 0;
  // Runs on the worker's thread: it reports that it has begun, then blocks until the test lets it
  // go.
  const auto stall = [&](FileKind, const std::string&) {
    ++files;
    entered.Set();
    WaitForSingleObject(released.Handle(), INFINITE);
    return Numbered(1);
  };
  // The job is given twice, so that the count of files shows whether the worker goes on to a
  // second one after it has been replaced.
  std::optional<ThumbnailWorker> worker(std::in_place,
                                        ThumbnailWorker::Parameters{pane.Handle(), {}, {job, job}, {}, {}, stall});
  ASSERT_TRUE(WaitUntil([&] { return entered.IsSet(); }));
  // Shares the thread's handle, which must outlive the worker object that the next emplace
  // destroys.
  const SharedThread stuck = worker->Thread();

  // The old worker is destroyed here while its thread still blocks in stall, so a destructor that
  // waited for the thread would hang the test.
  worker.emplace(ThumbnailWorker::Parameters{pane.Handle(), {}, {job}, {}, stuck, [](auto...) { return Numbered(2); }});
  std::vector<ThumbnailResult> results;
  // TakeResults hands results over once, so the condition keeps what it took. A failed EXPECT goes
  // on, which still releases the stuck thread.
  EXPECT_TRUE(WaitUntil([&] { return !(results = worker->TakeResults().made).empty(); }));
  released.Set();
  // The stalled function uses locals of this test by reference, so its thread has to end before
  // they do.
  WaitForSingleObject(stuck.get(), INFINITE);

  EXPECT_TRUE(results.at(0).made.thumbnail->pictures[0] == NumberedPicture(2));
  // The job came with time 0; the result carries the file's own time.
  EXPECT_EQ(results.at(0).job.modificationTime, ToUnixTime(GetFileStatus(job.path)->modified));
  // The released thread did return picture 1, but its successor must not hand it out.
  EXPECT_TRUE(worker->TakeResults().made.empty());
  EXPECT_EQ(files, 1);
}

// The former worker is stopped before it decodes its picture. It breaks the picture off instead of finishing it, while
// its successor, which waits for it, makes its own as usual.
TEST(Worker, OneThatIsStoppedBreaksOffItsPicture) {
  const ScratchFolder folder;
  const ThumbnailJob job{FileKind::kImage, folder.Write("a.bmp", imagekit::WriteBMP(TestPicture({1201, 801}))), 0, 1};
  CWnd pane;
  pane.Create(nullptr, {.style = WS_POPUP});
  CEvent entered, released;
  MadeThumbnail former;
  const auto late = [&](FileKind kind, const std::string& path) {
    entered.Set();
    WaitForSingleObject(released.Handle(), INFINITE);
    // Decoding starts only after the release, when the worker has already been replaced. The
    // assignment is made on its thread, and the test reads it after waiting for that thread.
    return former = MakeFileThumbnails(kind, path);
  };
  std::optional<ThumbnailWorker> worker(std::in_place,
                                        ThumbnailWorker::Parameters{pane.Handle(), {}, {job}, {}, {}, late});
  ASSERT_TRUE(WaitUntil([&] { return entered.IsSet(); }));
  const SharedThread stopped = worker->Thread();

  // With no making function given, this worker uses its default one.
  worker.emplace(ThumbnailWorker::Parameters{pane.Handle(), {}, {job}, {}, stopped});
  released.Set();
  WaitForSingleObject(stopped.get(), INFINITE);
  EXPECT_EQ(former.thumbnail, nullptr);
  std::vector<ThumbnailResult> results;
  ASSERT_TRUE(WaitUntil([&] { return !(results = worker->TakeResults().made).empty(); }));
  ASSERT_NE(results.at(0).made.thumbnail, nullptr);
  EXPECT_EQ(results.at(0).made.thumbnail->pictures.size(), 1u);
}

// Takes the results when told, as the pane does.
class Receiver : public CWnd {
 public:
  Receiver() {
    BindMessage(WM_THUMBNAIL_RESULTS, &Receiver::OnResults);
    Create(nullptr, {.style = WS_POPUP});
  }

  std::optional<ThumbnailWorker> worker;
  size_t cached = 0, made = 0;

 private:
  void OnResults() {
    // Runs while the test waits and dispatches messages, so the worker is in place by then.
    const ThumbnailResults results = worker->TakeResults();
    // The sizes are added up because a wake-up may bring several results or none.
    cached += results.cached.value_or(std::vector<ThumbnailResult>()).size();
    made += results.made.size();
  }
};

// The last wake-up before the worker rests, whether for the cache's pictures or for a file made, may fail to be
// posted; it is posted again then.
TEST(Worker, ResultsWhosePostFailedAreAnnouncedBeforeTheWorkerRests) {
  const ScratchFolder folder;
  folder.Write("JXCache.dat", BuildCache(SampleEntries()));
  folder.Write("new.tms");
  for (const bool fromCache : {true, false}) {
    // "a.tms" with time 1000 matches a sample entry, whereas "new.tms" is in no entry and has to
    // be made.
    const ThumbnailJob job{FileKind::kMessage, folder / (fromCache ? "a.tms" : "new.tms"), 1000, 1};
    Receiver pane;
    const FailingPosts failing(WM_THUMBNAIL_RESULTS, 1);
    // Without a cache: a cache that holds nothing for the pane would be announced first, and the made file with it.
    const std::string cacheFolder = fromCache ? folder.Path() : "";
    pane.worker.emplace(
        ThumbnailWorker::Parameters{pane.Handle(), cacheFolder, {job}, {}, {}, [](auto...) { return Numbered(1); }});
    EXPECT_TRUE(WaitUntil([&] { return pane.cached + pane.made == 1; }, std::chrono::seconds(5))) << fromCache;
    EXPECT_EQ(pane.cached, fromCache ? 1u : 0u);
    EXPECT_EQ(failing.Failed(), 1);
  }
}

TEST(ThumbnailItems, ResultsFindTheirFilesAndOvertakenOnesAreDropped) {
  ThumbnailItems items;
  for (const char* path : {"C:\\removed.jpg", "C:\\changed.jpg", "C:\\renamed.jpg", "C:\\kept.jpg"})
    items.Request(FileKind::kImage, path, 1);
  const std::vector<ThumbnailJob> jobs = items.TakeJobs();
  // Paths match whatever their case.
  items.Remove("C:\\REMOVED.JPG");
  items.Request(FileKind::kImage, "C:\\changed.jpg", 2);
  // The renamed file takes the name of the removed one, so job 0 now bears the path of another
  // file and must not be matched by it.
  items.Rename("C:\\renamed.jpg", "C:\\removed.jpg");
  // Each old row is given its new place: the first is gone, and rows 1 to 3 move up to 0 to 2.
  EXPECT_THAT(items.Arrange(nullptr), testing::ElementsAre(ThumbnailItems::kGone, 0, 1, 2));

  // Job 0 lost its file, job 1 was overtaken by time 2, and job 2 was asked for under the old
  // name.
  for (const int i : {0, 1, 2}) EXPECT_EQ(items.Accept({jobs[i], Numbered(i)}), nullptr) << jobs[i].path;
  EXPECT_EQ(items.Accept({jobs[3], Numbered(3)}), &items.Row(2));
  // The changed and the renamed file are asked for again, in row order.
  const std::vector<ThumbnailJob> again = items.TakeJobs();
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(items.Accept({again[1], Numbered(4)})->label, "removed.jpg");
}

TEST(ThumbnailItems, APictureThatAwaitsItsRemakeIsShownButNotCached) {
  ThumbnailItems items;
  items.Request(FileKind::kImage, "C:\\a.jpg", 1);
  items.Accept({items.TakeJobs().at(0), Numbered(1)});
  EXPECT_TRUE(items.CacheEntries("C:\\").at(0).thumbnail);
  EXPECT_TRUE(items.CacheEntries("C:\\Other").empty());

  items.Request(FileKind::kImage, "C:\\a.jpg", 2);
  EXPECT_TRUE(items.Row(0).thumbnail);
  // The entry stays, but without the old picture, which belongs to time 1 and would pass for that
  // of time 2.
  EXPECT_FALSE(items.CacheEntries("C:\\").at(0).thumbnail);
}

}  // namespace
