// What the operator does in the thumbnail pane.
#include <unordered_set>

#include "browser/thumbnails/image_view.h"
#include "framework/ansi.h"
#include "media/util/file_names.h"
#include "resources/messages.h"
#include "resources/resource.h"

namespace {

// False when the list has none of them.
bool SelectOnly(CListCtrl& list, const std::unordered_set<std::string>& labels) {
  // The old selection goes first, so on return exactly the matching rows are selected, and none
  // when nothing matched.
  list.DeselectAll();
  for (int row = 0, count = list.GetItemCount(); row < count; ++row) {
    if (labels.contains(list.GetItemText(row))) list.SelectItem(row);
  }
  return list.FirstSelectedItem() >= 0;
}

// The path is a copy: the host lets messages run, which may remove its item.
void OpenInHost(CTamsoApplication& host, const std::string path) {
  // The tests run in order and the first match wins. An image goes into the active scene as an
  // object, and is dropped silently when there is no scene; a path that fits no test does nothing.
  if (IsTamsoMessageFile(path)) {
    host.Open(path);
  } else if (GetFileKindByExtension(path) == ExtensionKind::kImage) {
    if (const auto scene = host.ActiveScene()) scene->ImportFile(ImportKind::kObject, path);
  } else if (IsOrrelanMessageName(path)) {
    host.ReadOrrelan(path);
  }
}

}  // namespace

void CImageView::BindInput() {
  for (const UINT message : {WM_HSCROLL, WM_VSCROLL, WM_MOUSEWHEEL, WM_KEYDOWN, WM_SIZE})
    BindMessage(message, &CImageView::OnScroll);
  BindMessage(WM_LBUTTONDOWN, &CImageView::OnLButtonDown);
  BindMessage(WM_LBUTTONDBLCLK, &CImageView::OnLButtonDblClk);
  BindMessage(WM_RBUTTONDOWN, &CImageView::OnRButtonDown);
  BindReflected(LVN_ODFINDITEM, &CImageView::OnFindItem);
}

// The player would stay behind when its thumbnail moves.
LRESULT CImageView::OnScroll() {
  ClosePlayer();
  return Default();
}

// Typing the beginning of a name goes to its thumbnail.
LRESULT CImageView::OnFindItem(const NMLVFINDITEM& request) {
  if (!(request.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL))) return -1;
  const std::string wanted = FoldCase(request.lvfi.psz);
  // An empty list never enters the loop, so the remainder below never divides by zero.
  for (int step = 0, count = GetItemCount(); step < count; ++step) {
    // The search wraps round: with 5 rows and a start of 3 it tries 3, 4, 0, 1, 2. A negative
    // start counts as 0, and a start equal to the count becomes row 0.
    const int row = (std::max(request.iStart, 0) + step) % count;
    const std::string label = FoldCase(m_items.Row(row).label);
    if ((request.lvfi.flags & LVFI_PARTIAL) ? label.starts_with(wanted) : label == wanted) return row;
  }
  return -1;
}

void CImageView::OnLButtonDown(POINT point) {
  if (const int row = HitTest(point, LVHT_ONITEMICON); row >= 0) {
    ClosePlayer();
    // A press that a hot spot has used never reaches the control, so it does not change the
    // selection there.
    if (ClickHotSpot(row, point)) return;
  }
  Default();
}

bool CImageView::ClickHotSpot(int row, POINT point) {
  // A copy, so that the entry outlives whatever the command or the player started below does to
  // the items.
  const ThumbnailEntry entry = m_items.Row(row);
  const RECT picture = PictureRect(row);
  if (!entry.HotSpot().Contains(point.x - picture.left, point.y - picture.top)) return false;
  if (entry.kind == FileKind::kMessage) return AskForThumbnails(entry.label);
  if (entry.kind != FileKind::kClip) return false;
  PlayClip(entry, {picture.left, picture.top});
  return true;
}

void CImageView::PlayClip(const ThumbnailEntry& clip, POINT corner) {
  const PictureArea& area = clip.thumbnail->videoRect;
  RECT place{area.left, area.top, area.right, area.bottom};
  // The area is relative to the picture: a left edge of 10 in a picture at 200 becomes 210 in the
  // pane.
  OffsetRect(&place, corner.x, corner.y);
  m_player.emplace();
  if (m_player->Create(Handle(), place) && m_player->OpenFile(clip.path)) {
    m_player->Play();
  } else {
    ClosePlayer();
  }
}

bool CImageView::AskForThumbnails(const std::string& label) {
  CListCtrl& list = m_document.Frame().GetRightListView();
  if (!SelectOnly(list, {label})) return false;
  list.Send(WM_COMMAND, ID_UPDATE_THUMBNAILS);
  return true;
}

void CImageView::OnLButtonDblClk() {
  // The control handles the click first, so the selection read next is the one that the click
  // left.
  Default();
  if (const int row = FirstSelectedItem(); row >= 0) OpenInHost(m_document.Host(), m_items.Row(row).path);
}

void CImageView::OnRButtonDown(POINT point) {
  Default();
  std::unordered_set<std::string> labels;
  // Labels are gathered instead of row numbers, since the right list has rows of its own. With
  // nothing selected here, that list keeps its selection.
  for (const int row : SelectedItems()) labels.insert(m_items.Row(row).label);
  CListCtrl& list = m_document.Frame().GetRightListView();
  if (!labels.empty()) SelectOnly(list, labels);
  const POINT onScreen = ToScreen(point);
  // The point is a local passed by address, so the receiver must be done with it when Send
  // returns.
  list.Send(WM_SHOW_LIST_MENU, &onScreen, 1);
}
