// After lost changes, and after a long burst of notices, the whole folder is described again on a worker, as the
// thumbnails are made, and the rows that differ are then brought in step a slice at a time. The list stays in use
// meanwhile and goes on following notices; a newer loss, or the end of a newer burst, overtakes the listing, and its
// result is dropped.
#include <chrono>
#include <unordered_map>

#include "browser/list/message_view.h"
#include "framework/ansi.h"
#include "framework/file.h"
#include "framework/path.h"
#include "media/util/file_names.h"
#include "media/util/shell.h"
#include "options/options.h"
#include "resources/messages.h"

namespace {

// Well below what the host's interface may be held for.
constexpr auto kRefillSlice = std::chrono::milliseconds(20);

std::vector<FileListItem> DescribeFolderAgain(const std::string& folder, bool readTags, const std::atomic<bool>& stop) {
  std::vector<FileListItem> items;
  EnumShellFolder(BindShellFolder(folder), kAnyShellItem, [&](const ShellItem& entry) {
    items.push_back(DescribeFile(entry.ParsingName(), entry.IsFolder(), readTags));
    return !stop;
  });
  return items;
}

std::string NameKey(const std::string& path) { return FoldCase(GetFileNameExt(path)); }

}  // namespace

void CQuorvaneView::StartRefill() {
  CancelRefill();
  m_refilling = true;
  m_noticesSinceListing = 0;
  m_busyTimer.Stop();
  m_folderListing = std::make_unique<BackgroundJob<std::vector<FileListItem>>>(
      Handle(), WM_FOLDER_DESCRIBED,
      [folder = m_folder, readTags = g_options.ShowExtraInfo](const std::atomic<bool>& stop) {
        return DescribeFolderAgain(folder, readTags, stop);
      });
  if (m_folderListing->IsRunning()) return;
  m_folderListing.reset();
  PlanRefill(DescribeFolder(BindShellFolder(m_folder), g_options.ShowExtraInfo));
  ContinueRefill();
}

void CQuorvaneView::CancelRefill() {
  m_folderListing.reset();
  m_refillChanges.clear();
  m_touchedDuringRefill.clear();
  m_refilling = m_listAgain = false;
  ++m_refillNumber;
}

void CQuorvaneView::OnFolderDescribed(WPARAM job) {
  if (!m_folderListing || !m_folderListing->Sent(job)) return;
  std::optional<std::vector<FileListItem>> records = m_folderListing->Take();
  m_folderListing.reset();
  // A listing that failed changes no row, but what the notices named meanwhile is looked at all the same.
  if (records) PlanRefill(std::move(*records));
  ContinueRefill();
}

// Only what differs from the rows is kept: a loss seldom changes much of a large folder.
void CQuorvaneView::PlanRefill(std::vector<FileListItem> records) {
  std::unordered_map<std::string, FileListItem*> listed;
  for (FileListItem& record : records) listed.emplace(NameKey(record.path), &record);
  for (int row = 0; row < RowCount(); ++row) {
    const FileListItem& shown = RecordAt(row);
    const auto found = listed.find(NameKey(shown.path));
    if (found == listed.end()) {
      m_refillChanges.push_back({shown.path, std::nullopt});
      continue;
    }
    if (!(*found->second == shown)) m_refillChanges.push_back({shown.path, std::move(*found->second)});
    listed.erase(found);
  }
  for (FileListItem& record : records) {
    const auto found = listed.find(NameKey(record.path));
    if (found == listed.end() || found->second != &record || IsDraftName(record.path)) continue;
    m_refillChanges.push_back({record.path, std::move(record)});
  }
}

// Notices are answered between two slices, and a notice may have come since the listing was made: the disk says what
// is there for each of those paths once the listing is shown.
void CQuorvaneView::ContinueRefill() {
  const auto end = std::chrono::steady_clock::now() + kRefillSlice;
  while (std::chrono::steady_clock::now() < end) {
    if (!m_refillChanges.empty()) {
      RefillChange change = std::move(m_refillChanges.front());
      m_refillChanges.pop_front();
      change.record ? ShowRecord(std::move(*change.record)) : RemoveFile(change.path);
    } else if (!m_touchedDuringRefill.empty()) {
      RefreshFile(m_touchedDuringRefill.extract(m_touchedDuringRefill.begin()).value());
    } else {
      return FinishRefill();
    }
  }
  PostCall([this, number = m_refillNumber] {
    if (number == m_refillNumber) ContinueRefill();
  });
}

void CQuorvaneView::FinishRefill() {
  m_refilling = false;
  Frame().GetLeftView().ListBranchAgain(m_folder);
  Post(WM_EDIT_NEW_FOLDER);
  if (std::exchange(m_listAgain, false)) StartRefill();
}
