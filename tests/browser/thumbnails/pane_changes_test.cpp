// What the other views ask of the pane.
#include "framework/file.h"
#include "media/imaging/thumbnail_bitmap.h"
#include "tests/browser/thumbnails/pane_support.h"

using namespace testing;

namespace {

using PaneChanges = ModuleTest;

TEST_F(PaneChanges, FilesComeChangeAndGoAndTheSelectionStaysWithItsFile) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) folder.Write(name, PlainJpeg(0x808080));
  folder.Write("e.jpg", PlainJpeg(0x0000FF));
  folder.Write("f.tmp", PlainJpeg(0xFFFF00));
  LinkedBrowser browser(host, folder.Path());
  const ui::ListView pane = browser.Pane();
  // The last picture in the pane's order, so the pane has been filled before the changes start.
  AwaitColor(pane, "e.jpg", 0x0000FF);
  pane.Select({"a.jpg", "d.jpg"});

  // The changes are made in one go on the host's thread, and the pictures are awaited only
  // afterwards.
  browser.Call([&](IThumbnailPane& calls) {
    const auto rename = [&](const char* from, const char* to) {
      MoveFileEx((folder / from).c_str(), (folder / to).c_str(), MOVEFILE_REPLACE_EXISTING);
      calls.RenameFile(folder / from, folder / to);
    };
    DeleteFile((folder / "a.jpg").c_str());
    calls.RemoveFile(folder / "a.jpg");
    calls.UpdateFile(folder.Write("d.jpg", PlainJpeg(0xFF0000)));
    calls.UpdateFile(folder.Write("new.jpg", PlainJpeg(0x00FF00)));
    // The next three must add nothing: a file in a subfolder, one that is no picture, and one that
    // does not exist.
    calls.UpdateFile(folder.Write("Sub\\elsewhere.jpg", PlainJpeg(0)));
    calls.UpdateFile(folder.Write("notes.txt"));
    calls.UpdateFile(folder / "missing.jpg");
    // Both renames land on names the pane already shows. The first takes a shown item away with
    // it, while the second comes from a name that was not shown. In either case one item must
    // remain, with the new picture.
    rename("e.jpg", "b.jpg");
    rename("f.tmp", "c.jpg");
  });
  AwaitColor(pane, "new.jpg", 0x00FF00);
  AwaitColor(pane, "b.jpg", 0x0000FF);
  AwaitColor(pane, "c.jpg", 0xFFFF00);
  AwaitColor(pane, "d.jpg", 0xFF0000);
  EXPECT_THAT(pane.Names(), UnorderedElementsAre("b.jpg", "c.jpg", "d.jpg", "new.jpg"));
  // a.jpg was selected too and went with its file. d.jpg keeps its selection through the new
  // picture and the rows that came and went.
  EXPECT_THAT(pane.Selection(), ElementsAre("d.jpg"));
}

TEST_F(PaneChanges, AFileChangedWithinTheSecondIsNotCachedWithItsOldPicture) {
  const std::string path = folder.Write("a.jpg", PlainJpeg(0xFF0000));
  const FileStatus times = GetFileStatus(path).value();
  // The browser is a temporary, so it closes at the end of this statement, once the red picture
  // has come.
  AwaitColor(LinkedBrowser(host, folder.Path()).Pane(), "a.jpg", 0xFF0000);
  {
    LinkedBrowser browser(host, folder.Path());
    AwaitColor(browser.Pane(), "a.jpg", 0xFF0000);
    browser.Call([&](IThumbnailPane& calls) {
      // The new picture gets the old file's times, so by its times the file looks unchanged. Only
      // the call to UpdateFile tells the pane otherwise, and Clear follows before the new picture
      // can be awaited.
      SetFileTimes(folder.Write("a.jpg", PlainJpeg(0x0000FF)), times);
      calls.UpdateFile(path);
      calls.Clear();
    });
  }
  AwaitColor(LinkedBrowser(host, folder.Path()).Pane(), "a.jpg", 0x0000FF);
}

TEST_F(PaneChanges, StillsKeepTheOrderOfTheirListingAndAreNotCached) {
  // Files with the names of the stills, so that the path given to RemoveFile below is a real one.
  // It must not take the still "a" away.
  for (const char* name : {"a", "b"}) folder.Write(name);
  {
    LinkedBrowser browser(host, folder.Path());
    browser.Call([&](IThumbnailPane& calls) {
      calls.Clear();
      calls.InsertServerItems({"b", "a", "b"});
      calls.SortItems();
      calls.RemoveFile(folder / "a");
      const Bytes red = standin::Picture::Generate(100, 75, [](int, int) { return 0xFF0000; }).ToBytes("BGR");
      // Index 1 is the still "a". The indexes 3 and -1 lie outside the three items and must change
      // nothing, which the last item's Loading picture confirms.
      for (const int index : {1, 3, -1}) calls.SetItemBitmap(CreateThumbnailBitmap(red), index);
    });
    AwaitColor(browser.Pane(), "a", 0xFF0000);
    EXPECT_THAT(browser.Pane().Names(), ElementsAre("b", "a", "b"));
    EXPECT_EQ(ImageIndexOf(browser.Pane(), 2), kLoadingImage);
  }
  EXPECT_FALSE(PathExists(folder / "JXCache.dat"));
}

}  // namespace
