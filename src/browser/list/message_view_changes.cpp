// Keeps the rows, and with them the thumbnail pane and the tree, in step with the shown folder.
//
// A notice may be old when it arrives, or tell what the listing has seen already. So it only says which name to look
// at, and the disk says what is there.
#include "browser/list/message_view.h"
#include "framework/ansi.h"
#include "framework/file.h"
#include "framework/path.h"
#include "media/util/file_names.h"
#include "media/util/shell.h"
#include "options/options.h"
#include "resources/messages.h"

namespace {

constexpr UINT kRefillDelay = 250, kLockPeriod = 250, kBurstPeriod = 200, kQuietPeriod = 500, kBusyPeriod = 2000;
constexpr int kLongBurst = 100;

// The shell calls archives folders too. It is slow, and is not asked about messages and images.
bool IsListedAsFolder(const std::string& path, const FileStatus& status) {
  return status.IsFolder() || (GetFileKindByExtension(path) == ExtensionKind::kOther && IsShellFolder(path));
}

bool IsLocked(const std::string& path) { return !CFile::Open(path) && GetLastError() == ERROR_SHARING_VIOLATION; }

}  // namespace

void CQuorvaneView::BindChanges() {
  BindMessage(WM_WATCH_FILE_ADDED, &CQuorvaneView::OnWatchAdded);
  BindMessage(WM_WATCH_FILE_REMOVED, &CQuorvaneView::OnWatchRemoved);
  BindMessage(WM_WATCH_FILE_MODIFIED, &CQuorvaneView::OnWatchModified);
  BindMessage(WM_WATCH_FILE_RENAMED, &CQuorvaneView::OnWatchRenamed);
  BindMessage(WM_WATCH_CHANGES_LOST, &CQuorvaneView::ScheduleRefill);
  BindMessage(WM_FOLDER_DESCRIBED, &CQuorvaneView::OnFolderDescribed);
}

void CQuorvaneView::WatchFolder() {
  StopWatching();
  m_changeHandler->SetTarget(Handle());
  m_watcher.WatchDirectory(m_folder, kBrowserNotifyFilter, m_changeHandler);
}

// What is still waiting concerns rows that are about to go.
void CQuorvaneView::StopWatching() {
  m_changeHandler->SetTarget(nullptr);
  m_watcher.UnwatchAllDirectories();
  m_refillScheduled = false;
  CancelRefill();
  EndBurst();
  m_quietTimer.Stop();
  m_busyTimer.Stop();
  m_noticesSinceListing = 0;
  m_lockedFiles.clear();
  m_pendingNewFolder.clear();
}

void CQuorvaneView::OnWatchAdded(WPARAM, const char* path) {
  if (m_refillScheduled) return;
  NoteNotice();
  NoteTouched(path);
  RefreshFile(path);
  if (CompareNoCase(path, m_pendingNewFolder) == 0) Post(WM_EDIT_NEW_FOLDER);
}

void CQuorvaneView::OnWatchRemoved(WPARAM, const char* path) {
  OnWatchModified(0, path);
  // The folder itself may be the next to go, and of that there is no notice.
  if (RowCount() == 0 && !IsDraftName(path)) ScheduleRefill();
}

// A file without a row may be in a listing that runs, which would bring it back as it was.
void CQuorvaneView::OnWatchModified(WPARAM, const char* path) {
  if (m_refillScheduled) return;
  NoteNotice();
  NoteTouched(path);
  if (FindItemByPath(path) >= 0) RefreshFile(path);
}

void CQuorvaneView::OnWatchRenamed(WPARAM, const RenamedPaths& paths) {
  if (m_refillScheduled) return;
  NoteNotice();
  NoteTouched(paths.oldPath);
  NoteTouched(paths.newPath);
  FollowRename(paths.oldPath, paths.newPath);
}

void CQuorvaneView::OnRefillDue() {
  m_refillTimer.Stop();
  if (std::exchange(m_refillScheduled, false)) StartRefill();
}

void CQuorvaneView::OnLocksDue() {
  m_lockTimer.Stop();
  RefreshUnlockedFiles();
}

void CQuorvaneView::OnBurstOver() {
  m_burstTimer.Stop();
  EndBurst();
}

void CQuorvaneView::OnQuiet() {
  m_quietTimer.Stop();
  if (m_noticesSinceListing >= kLongBurst && !m_refillScheduled) StartRefill();
  m_noticesSinceListing = 0;
}

// A listing that runs would be overtaken again and again in a folder that stays busy, so the next one waits for it.
void CQuorvaneView::OnStillBusy() {
  m_busyTimer.Stop();
  if (m_refillScheduled) return;
  if (m_refilling) {
    m_listAgain = true;
  } else {
    StartRefill();
  }
}

int CQuorvaneView::FindItemByPath(const std::string& path) const {
  const int row = FindItemByName(path);
  return row >= 0 && IsSameFolder(RecordAt(row).path, path) ? row : -1;
}

void CQuorvaneView::RefreshFile(const std::string& path) {
  const int row = FindItemByPath(path);
  if (row < 0 && IsDraftName(path)) return;
  const std::optional<FileStatus> status = GetFileStatus(path);
  if (!status) return RemoveFile(path);

  const bool isFolder = IsListedAsFolder(path, *status);
  if (!isFolder && IsLocked(path)) RefreshWhenUnlocked(path);
  ShowRecord(DescribeFile(path, isFolder, g_options.ShowExtraInfo));
}

void CQuorvaneView::ShowRecord(FileListItem record) {
  const std::string path = record.path;
  const bool isFolder = record.isFolder;
  const int row = FindItemByPath(path);
  const bool wasFolder = row >= 0 && RecordAt(row).isFolder;
  if (row < 0) NoteRowsShifting();
  const int place = row < 0 ? AddItem(std::move(record)) : UpdateItem(row, std::move(record));
  if (IThumbnailPane* const pane = Pane())
    RecordAt(place).kind == FileKind::kOther ? pane->RemoveFile(path) : pane->UpdateFile(path);
  // The tree's own watch does not reach every drive.
  if (isFolder != wasFolder) Frame().GetLeftView().RefreshFolderNode(path);
}

void CQuorvaneView::RemoveFile(const std::string& path) {
  const int row = FindItemByPath(path);
  if (row < 0) return;
  const bool wasFolder = RecordAt(row).isFolder;
  NoteRowsShifting();
  RemoveRow(row);
  if (IThumbnailPane* const pane = Pane()) pane->RemoveFile(path);
  if (wasFolder) Frame().GetLeftView().RefreshFolderNode(path);
}

// The row keeps its selection and its thumbnail, unless more has happened than this one rename.
void CQuorvaneView::FollowRename(const std::string& oldPath, const std::string& newPath) {
  if (!IsSameFolder(newPath, JoinPath(m_folder, ""))) return;
  const int row = FindItemByPath(oldPath), taken = FindItemByPath(newPath);
  const std::optional<FileStatus> status = GetFileStatus(newPath);
  if (row >= 0 && status && (taken == row || (taken < 0 && !PathExists(oldPath))))
    return RenameItem(row, newPath, IsListedAsFolder(newPath, *status));
  if (row >= 0) RefreshFile(oldPath);
  RefreshFile(newPath);
}

void CQuorvaneView::RenameItem(int row, const std::string& newPath, bool isFolder) {
  const FileListItem former = RecordAt(row);
  UpdateItem(row, DescribeFile(newPath, isFolder, g_options.ShowExtraInfo));
  if (m_lockedFiles.erase(former.path)) RefreshWhenUnlocked(newPath);
  if (IThumbnailPane* const pane = Pane()) pane->RenameFile(former.path, newPath);

  CUpdateHint hint;
  hint.m_value = &former;
  hint.m_newName = GetFileNameExt(hint.m_path = newPath);
  hint.m_oldName = GetFileNameExt(hint.m_oldPath = former.path);
  Document().UpdateAllViews(this, HINT_RENAME_NODE, hint);
}

// The control scrolls and draws for each row that comes or goes, at many times the cost of reading the file. From the
// second row of a burst on it is kept from that, and paints once.
void CQuorvaneView::NoteRowsShifting() {
  if (!std::exchange(m_inBurst, true)) {
    m_burstTimer.Start(kBurstPeriod);
  } else if (!m_burstLock) {
    m_burstLock.emplace(*this);
  }
}

void CQuorvaneView::EndBurst() {
  m_inBurst = false;
  m_burstLock.reset();
}

// A writer that keeps others out may close the file after its last notice.
void CQuorvaneView::RefreshWhenUnlocked(const std::string& path) {
  if (m_lockedFiles.empty()) m_lockTimer.Start(kLockPeriod);
  m_lockedFiles.insert(path);
}

void CQuorvaneView::RefreshUnlockedFiles() {
  for (const std::string& path : std::exchange(m_lockedFiles, {}))
    IsLocked(path) ? RefreshWhenUnlocked(path) : RefreshFile(path);
}

// A listing that has begun may predate the change, which is then looked at again once the listing is shown.
void CQuorvaneView::NoteTouched(const std::string& path) {
  if (m_refilling) m_touchedDuringRefill.insert(path);
}

// Under Wine a long burst may lack a notice, without the answer that says that changes were lost: of 300 files that
// were deleted at once, one kept its row. So once a long burst is over, the folder is listed again, and in a folder
// that stays busy two seconds after the burst became long, quiet or not.
void CQuorvaneView::NoteNotice() {
  ++m_noticesSinceListing;
  m_quietTimer.Start(kQuietPeriod);
  if (m_noticesSinceListing >= kLongBurst && !m_busyTimer.IsRunning() && !m_listAgain) m_busyTimer.Start(kBusyPeriod);
}

// Changes are lost in bursts, and one listing serves for all of a burst that has come by then.
void CQuorvaneView::ScheduleRefill() {
  CancelRefill();
  if (!std::exchange(m_refillScheduled, true)) m_refillTimer.Start(kRefillDelay);
}
