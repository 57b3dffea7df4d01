#pragma once

#include <deque>
#include <set>

#include "browser/document/sorted_list_view.h"
#include "browser/list/block_commands.h"
#include "browser/list/canvas_commands.h"
#include "browser/list/file_commands.h"
#include "browser/list/file_drop_target.h"
#include "browser/list/list_selection.h"
#include "framework/background_job.h"
#include "framework/timer.h"
#include "media/util/file_operations.h"
#include "media/watch/directory_watcher.h"
#include "media/watch/tamso_change_handler.h"

// The message list: the files and folders of the local folder that the tree shows. Its commands come from its context
// menu only. The file, block and canvas commands are objects of their own, which see the list as an IListSelection;
// the view keeps its rows, their order, the watch that keeps them in step, the labels and the menu.
class CQuorvaneView final : public CRecordListView<FileListItem>, public IListSelection {
 public:
  explicit CQuorvaneView(CQuorvaneDoc& document);

  const std::string& ShownFolder() const override { return m_folder; }
  int FileCount() const override { return RowCount(); }
  const FileListItem& FileAt(int row) const override { return RecordAt(row); }
  int FindItemByName(const std::string& path) const override;
  int CompareByListOrder(const std::string& a, const std::string& b) const override;

  void OnInitialUpdate() override;
  void OnUpdate(int hint, const CObject& details) override;

  // The path may be empty. Returns when the operator has closed the preview.
  void OpenClipPreview(const std::string& clipPath);

 private:
  // message_view.cpp: rows and their order
  void FillFolder(const ComPtr<IShellFolder>& folder, const std::string& path);
  // Both give the row's place in the order.
  int AddItem(FileListItem record);
  int UpdateItem(int row, FileListItem record);
  // Null while the pane belongs to a remote view.
  IThumbnailPane* Pane() const;
  CListView& View() override { return *this; }
  std::vector<std::string> SelectedPaths() const override;
  std::vector<std::string> SelectedFiles() const override;
  std::optional<std::string> FirstSelectedPath() const override;
  std::string CellText(const FileListItem& item, int column) const override;
  int IconOf(const FileListItem& item) const override { return item.icon; }
  int CompareItems(const FileListItem& a, const FileListItem& b, SortKey key) const override;
  void OnSorted() override;
  void OpenRow(int row) override;
  bool PreTranslateMessage(MSG& message) override;
  void OnDestroy();

  // message_view_menu.cpp
  void ShowContextMenu(POINT screenPoint, bool fromThumbnailPane) override;
  bool OnCmdMsg(UINT command) override;

  // message_view_files.cpp
  void BindFileEdits();
  void OnBeginDrag();
  void RemoveDraggedRows(const std::vector<std::string>& paths);
  void OnBeginLabelEdit(const NMLVDISPINFO& edit);
  void OnEndLabelEdit(const NMLVDISPINFO& edit);
  void OnEditNewFolder();

  // message_view_changes.cpp
  void BindChanges();
  void WatchFolder();
  void StopWatching();
  void OnWatchAdded(WPARAM, const char* path);
  void OnWatchRemoved(WPARAM, const char* path);
  void OnWatchModified(WPARAM, const char* path);
  void OnWatchRenamed(WPARAM, const RenamedPaths& paths);
  void OnRefillDue();
  void OnLocksDue();
  void OnBurstOver();
  void OnQuiet();
  void OnStillBusy();
  // Unlike FindItemByName, -1 for a namesake in another folder.
  int FindItemByPath(const std::string& path) const;
  void RefreshFile(const std::string& path);
  // Adds or replaces the row of the record's file, and tells the pane and the tree.
  void ShowRecord(FileListItem record);
  void RemoveFile(const std::string& path);
  void FollowRename(const std::string& oldPath, const std::string& newPath);
  void RenameItem(int row, const std::string& newPath, bool isFolder);
  void NoteRowsShifting();
  void EndBurst();
  void RefreshWhenUnlocked(const std::string& path);
  void RefreshUnlockedFiles();
  void NoteTouched(const std::string& path);
  void NoteNotice();

  void ScheduleRefill();

  // message_view_refill.cpp: a fresh listing after lost changes or a long burst of notices
  void StartRefill();
  void CancelRefill();
  void OnFolderDescribed(WPARAM job);
  void PlanRefill(std::vector<FileListItem> records);
  void ContinueRefill();
  void FinishRefill();

  // message_view_details.cpp
  void OnMessageInfo();
  void OnCustomProperties();
  void OnShowFonts();

  // message_view_print.cpp
  void OnPrint();

  // message_view_preview.cpp
  void OnPreview();

  std::string m_folder;
  std::string m_editedPath;
  std::string m_pendingNewFolder;  // its label is edited as soon as it has a row
  FileCommands m_fileCommands{Document(), *this, [this](const std::string& path) { m_pendingNewFolder = path; }};
  BlockCommands m_blockCommands{Document(), *this};
  CanvasCommands m_canvasCommands{Document(), *this};
  FileDropTarget m_dropTarget{
      *this, [this](ByteSpan files) { return m_fileCommands.CopyFilesIn(files, FileTransfer::kCopy); }};

  const std::shared_ptr<CTamsoChangeHandler> m_changeHandler = std::make_shared<CTamsoChangeHandler>();
  CDirectoryChangeWatcher m_watcher;
  std::set<std::string> m_lockedFiles;
  std::optional<RedrawLock> m_burstLock;
  bool m_inBurst = false;
  bool m_refillScheduled = false;
  // Their ids are clear of the control's own.
  CTimer m_refillTimer{*this, 1001, &CQuorvaneView::OnRefillDue};
  CTimer m_lockTimer{*this, 1002, &CQuorvaneView::OnLocksDue};
  CTimer m_burstTimer{*this, 1003, &CQuorvaneView::OnBurstOver};
  CTimer m_quietTimer{*this, 1004, &CQuorvaneView::OnQuiet};
  CTimer m_busyTimer{*this, 1005, &CQuorvaneView::OnStillBusy};
  int m_noticesSinceListing = 0;

  // A change is either a record to show or, without one, a path whose row goes.
  struct RefillChange {
    std::string path;
    std::optional<FileListItem> record;
  };
  std::unique_ptr<BackgroundJob<std::vector<FileListItem>>> m_folderListing;
  std::deque<RefillChange> m_refillChanges;
  std::set<std::string> m_touchedDuringRefill;  // by notices, which the listing may predate
  bool m_refilling = false;                     // from the listing's start to the last change shown
  bool m_listAgain = false;                     // once the listing that runs is shown
  unsigned m_refillNumber = 0;
};
