/*
 * Runs the thumbnail pane: m_items holds the rows, a worker makes their pictures, and the virtual
 * list control asks for text and image as it paints. Showing a folder clears the old one, requests
 * its files and starts a worker, whose messages lead to OnResults. Changes to single files alter
 * m_items at once, but reach the control and the worker through ApplyChanges on a short timer.
 * Leaving a folder collects the last results, hands a changed cache to a writer thread and keeps
 * the old worker's thread handle for later waits.
 */
#include "browser/thumbnails/image_view.h"

#include <algorithm>
#include <ranges>

#include "framework/ansi.h"
#include "framework/deadline.h"
#include "framework/error.h"
#include "framework/file.h"
#include "framework/path.h"
#include "imagekit/bitmap.h"
#include "media/util/stopwatch.h"
#include "resources/messages.h"

namespace {

constexpr UINT_PTR kAnimationTimer = 223, kChangesTimer = 224;
constexpr UINT kAnimationPeriod = 500, kChangesDelay = 40;
constexpr DWORD kWaitForCacheWriters = 5000;
// Enough for an ordinary file, so that the module can usually be unloaded as soon as the browser has closed.
constexpr DWORD kWaitForWorker = 250;
constexpr SIZE kIconSpacing{110, 115};

// True when each old row keeps its number, as in {0, 1, 2}, and also for no rows at all.
bool MovesNothing(const std::vector<int>& places) {
  return std::ranges::equal(places, std::views::iota(0, static_cast<int>(places.size())));
}

}  // namespace

CImageView::CImageView(CQuorvaneDoc& document)
    : CListView(document),
      m_document(document),
      m_animationTimer(*this, kAnimationTimer, &CImageView::Animate),
      m_changesTimer(*this, kChangesTimer, &CImageView::ApplyChanges) {
  BindMessage(WM_DESTROY, &CImageView::OnDestroy);
  BindMessage(WM_THUMBNAIL_RESULTS, &CImageView::OnResults);
  BindMessage(WM_THUMBNAIL_ENTRIES, &CImageView::OnUpdateEntries);
  BindReflected(LVN_GETDISPINFO, &CImageView::OnGetDisplayInfo);
  BindInput();
}

bool CImageView::CreatePane(const CWnd& parent) {
  // With LVS_OWNERDATA the control stores no items and sends LVN_GETDISPINFO instead.
  // LVS_SHAREIMAGELISTS keeps it from destroying the image list, which belongs to m_slots.
  return CreateView(parent,
                    LVS_ICON | LVS_AUTOARRANGE | LVS_OWNERDATA | LVS_SHAREIMAGELISTS | WS_CLIPCHILDREN | WS_VISIBLE);
}

bool CImageView::OnCreate() {
  Send(LVM_SETIMAGELIST, LVSIL_NORMAL, m_slots.Handle());
  Send(LVM_SETICONSPACING, 0, MAKELPARAM(kIconSpacing.cx, kIconSpacing.cy));
  m_animationTimer.Start(kAnimationPeriod);
  return true;
}

void CImageView::OnDestroy() {
  // Comes before the waits, because it starts the last cache writer and sets m_formerWorker. It is
  // guarded so that an exception cannot skip them.
  GuardQuietly([this] { Clear(); });
  m_cacheWriters.Wait(ClosingDeadline::Cut(kWaitForCacheWriters));
  if (m_formerWorker) WaitForSingleObject(m_formerWorker.get(), ClosingDeadline::Cut(kWaitForWorker));
  Default();
}

void CImageView::OnUpdate(int hint, const CObject& details) {
  if (hint == HINT_LOCAL_FOLDER_IMAGES) ShowFolder(AsUpdateHint(details).m_path);
}

void CImageView::ShowFolder(const std::string& folder) {
  // Must run while m_folder still names the old folder, whose cache it may save.
  Clear();
  m_folder = folder;
  m_list = &m_document.Frame().GetMessageView();
  for (int row = 0; row < m_list->FileCount(); ++row) {
    const FileListItem& file = m_list->FileAt(row);
    if (file.kind != FileKind::kOther) m_items.Request(file.kind, file.path, file.modifiedTime);
  }
  StartWorker(m_items.TakeJobs());
  ShowRows();
}

void CImageView::Clear() {
  ClosePlayer();
  // The order matters from here on. Stopping the worker takes in its last results, which can make
  // the cache dirty, and the cache writer needs m_items and m_folder before they are emptied.
  StopWorker();
  if (m_items.IsCacheDirty()) StartCacheWriter();
  DeleteAllItems();
  m_items = {};
  m_folder.clear();
  m_list = nullptr;
}

void CImageView::StartWorker(std::vector<ThumbnailJob> jobs) {
  // The new worker is given the thread that may still be writing this folder's cache, and that of
  // the worker before it.
  m_worker.emplace(ThumbnailWorker::Parameters{Handle(), m_folder, std::move(jobs), m_cacheWriters.WriterOf(m_folder),
                                               m_formerWorker});
}

void CImageView::StopWorker() {
  if (!m_worker) return;
  // Results not yet fetched would be lost with the worker.
  OnResults();
  m_formerWorker = m_worker->Thread();
  m_worker.reset();
}

void CImageView::StartCacheWriter() {
  std::vector<CacheEntry> entries = m_items.CacheEntries(m_folder);
  // Without entries, a cache file that exists is left as it is.
  if (!entries.empty()) m_cacheWriters.Start(m_folder, std::move(entries), m_slots.GetPlaceholders());
}

void CImageView::UpdateFile(const std::string& path) {
  if (!LiesInFolder(path, m_folder) && !m_items.BelongsHere(path)) return;
  const FileKind kind = GetFileKind(path);
  // The file system is not asked about a kind that has no thumbnail.
  const std::optional<FileStatus> status = kind == FileKind::kOther ? std::nullopt : GetFileStatus(path);
  if (!status || status->IsFolder()) return;
  m_items.Request(kind, path, ToUnixTime(status->modified));
  // Times are kept in seconds, so the cached picture may still pass for that of the changed file.
  m_items.MarkCacheDirty();
  ScheduleChanges();
}

void CImageView::RemoveFile(const std::string& path) {
  m_items.Remove(path);
  ScheduleChanges();
}

// A file that takes another extension may become another kind, or come to have a thumbnail at all.
void CImageView::RenameFile(const std::string& oldPath, const std::string& newPath) {
  // A change from .JPG to .jpg keeps the kind, so the thumbnail can stay with the row.
  const bool keepsKind = CompareNoCase(GetExtension(oldPath), GetExtension(newPath)) == 0;
  if (keepsKind && m_items.Rename(oldPath, newPath)) {
    Invalidate();
    return ScheduleChanges();
  }
  RemoveFile(oldPath);
  if (LiesInFolder(newPath, m_folder)) UpdateFile(newPath);
}

void CImageView::InsertServerItems(const std::vector<std::string>& names) {
  Clear();
  // No worker is started for these; their pictures arrive through SetItemBitmap.
  for (const std::string& name : names) m_items.AddStill(name);
  ShowRows();
}

void CImageView::SetItemBitmap(UniqueBitmap bitmap, int index) {
  // A bitmap can come after the pane has moved on, so the index must still name a row of the kind
  // that InsertServerItems adds.
  if (!bitmap || index < 0 || index >= m_items.RowCount() || m_items.Row(index).kind != FileKind::kStill) return;
  m_items.SetThumbnail(m_items.Row(index), ThumbnailOf(FitPicture(imagekit::BitmapToRGB(bitmap.get()))));
  InvalidatePicture(index);
}

// A timer gives way to posted messages, so a burst of changes is over before it fires. It also keeps the worker off a
// message that has just been saved, whose other tags are still to be written.
void CImageView::ScheduleChanges() {
  // A running timer is not started again, so a steady flow of changes cannot put off the update
  // for ever.
  if (!m_changesTimer.IsRunning()) m_changesTimer.Start(kChangesDelay);
}

void CImageView::ApplyChanges() {
  // The timer would otherwise fire again every 40 ms.
  m_changesTimer.Stop();
  const std::vector<int> places = m_items.Arrange(m_list);
  // The count is compared as well, since a row added behind the others moves none: places may be
  // {0, 1, 2} while the control has 3 rows and m_items has 4.
  if (!MovesNothing(places) || m_items.RowCount() != GetItemCount()) MoveRows(places);

  const std::vector<ThumbnailJob> jobs = m_items.TakeJobs();
  if (jobs.empty()) return;
  // There is none after Clear or InsertServerItems.
  if (!m_worker) StartWorker({});
  m_worker->Add(jobs);
}

// The control knows selection and focus by row only.
void CImageView::MoveRows(const std::vector<int>& places) {
  ClosePlayer();
  // Selection and focus are noted and taken away under the old row numbers, then set again under
  // the new ones. With places {2, 0, kGone}, a selected row 0 is selected again as row 2, while a
  // selected row 2 just loses its state.
  const std::vector<int> selected = SelectedItems();
  const int focused = ListView_GetNextItem(Handle(), -1, LVNI_FOCUSED);
  const auto restore = [&](int row, UINT state) {
    if (row >= 0 && places.at(row) != ThumbnailItems::kGone) SetItemState(places[row], state, state);
  };
  if (focused >= 0) SetItemState(focused, 0, LVIS_FOCUSED);
  if (!selected.empty()) DeselectAll();
  ShowRows();
  for (const int row : selected) restore(row, LVIS_SELECTED);
  restore(focused, LVIS_FOCUSED);
}

void CImageView::ShowRows() {
  const RedrawLock lock(*this);
  // LVSICF_NOSCROLL keeps the scroll position when the count changes.
  Send(LVM_SETITEMCOUNT, m_items.RowCount(), LVSICF_NOSCROLL);
  Send(LVM_ARRANGE, LVA_DEFAULT);
}

// Any of the worker's messages brings everything that waits.
void CImageView::OnResults() {
  // A message may still be in the queue when its worker has gone. If a new worker runs by then,
  // its results are merely fetched early.
  if (!m_worker) return;
  const ThumbnailResults results = m_worker->TakeResults();
  if (results.cached) OnSetImageList(*results.cached);
  OnThumbnailsMade(results.made);
}

void CImageView::OnSetImageList(const std::vector<ThumbnailResult>& results) {
  CStopwatch stopwatch;
  // The cache is not marked dirty here, as these pictures come from it. The whole pane is redrawn
  // once for the batch.
  for (const ThumbnailResult& result : results) m_items.Accept(result);
  stopwatch.Lap("SetImageList", false);
  Send(WM_THUMBNAIL_ENTRIES);
}

void CImageView::OnUpdateEntries() {
  CStopwatch stopwatch;
  Invalidate();
  stopwatch.Lap("UpdateEntry", false);
}

void CImageView::OnThumbnailsMade(const std::vector<ThumbnailResult>& results) {
  for (const ThumbnailResult& result : results) {
    const ThumbnailEntry* const entry = m_items.Accept(result);
    // A result that m_items does not accept changes nothing on the screen.
    if (!entry) continue;
    // Only a real picture is worth a new cache file. The row is redrawn either way, since a
    // failure can change its placeholder.
    if (entry->thumbnail) m_items.MarkCacheDirty();
    InvalidatePicture(entry->listIndex);
  }
}

void CImageView::Animate() {
  for (int row = 0; row < m_items.RowCount(); ++row) {
    ThumbnailEntry& entry = m_items.Row(row);
    if (!entry.thumbnail || entry.thumbnail->pictures.size() < 2) continue;
    // Wraps around: 3 pictures are shown as 0, 1, 2, 0. Only the index changes here; the repaint
    // asks ImageOf for the picture.
    entry.shownPicture = (entry.shownPicture + 1) % entry.thumbnail->pictures.size();
    InvalidatePicture(row);
  }
}

void CImageView::OnGetDisplayInfo(NMLVDISPINFO& request) {
  LVITEM& item = request.item;
  // Between a change to m_items and ShowRows, the control may ask for a row that is gone.
  if (item.iItem < 0 || item.iItem >= m_items.RowCount()) return;
  const ThumbnailEntry& entry = m_items.Row(item.iItem);
  if (item.mask & LVIF_TEXT) lstrcpyn(item.pszText, entry.label.c_str(), item.cchTextMax);
  if (item.mask & LVIF_IMAGE) item.iImage = ImageOf(entry);
}

int CImageView::ImageOf(const ThumbnailEntry& entry) {
  // Called while the control paints, so a picture takes a slot only when it is asked for.
  if (entry.thumbnail) return m_slots.Lend(entry.thumbnail->pictures[entry.shownPicture]);
  return entry.offersMake ? kNoThumbnailImage : kLoadingImage;
}

// In client coordinates. Some versions of the control count a margin around the picture as part of the icon.
RECT CImageView::PictureRect(int row) const {
  // LVM_GETITEMRECT reads the wanted part from left and then overwrites it with the result.
  RECT icon{.left = LVIR_ICON};
  if (!Send(LVM_GETITEMRECT, row, &icon)) return {};
  // Centres the picture: in an icon area 10 pixels wider than it, the picture starts 5 pixels in.
  const int left = icon.left + (Width(icon) - kThumbnailSize.width) / 2;
  const int top = icon.top + (Height(icon) - kThumbnailSize.height) / 2;
  return {left, top, left + kThumbnailSize.width, top + kThumbnailSize.height};
}

void CImageView::InvalidatePicture(int row) {
  const RECT picture = PictureRect(row), client = ClientRect();
  // IntersectRect fails for a row out of view, and for the empty rectangle of a failed
  // PictureRect, so neither causes a repaint. The background is not erased, which avoids flicker
  // as pictures change.
  if (RECT shown; IntersectRect(&shown, &picture, &client)) InvalidateRect(Handle(), &shown, FALSE);
}
