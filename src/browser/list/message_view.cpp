#include "browser/list/message_view.h"

#include <shellapi.h>

#include "framework/ansi.h"
#include "framework/path.h"
#include "media/tags/tag_payloads.h"
#include "media/util/file_names.h"
#include "options/options.h"
#include "resources/resource.h"

namespace {

enum Column { kName, kSize, kType, kModified, kClip, kMix, kDescription, kKeyWords };

constexpr ListColumn kColumns[] = {
    {"Name", 110},        {"Size", 70, LVCFMT_RIGHT}, {"Type", 60},
    {"Modified", 130},    {"Clip", 40, LVCFMT_RIGHT}, {"Mix", 40, LVCFMT_RIGHT},
    {"Description", 100}, {"Keywords", 100},
};

// In ascending order.
bool GoesFirst(const FileListItem& a, const FileListItem& b, int column) {
  if (a.isFolder != b.isFolder) return a.isFolder;
  const auto marked = [&](uint32_t flag) { return (a.contentFlags & flag) || !(b.contentFlags & flag); };
  switch (column) {
    case kName: return CompareNoCase(a.path, b.path) < 0;
    case kSize: return a.size <= b.size;
    case kType: return CompareNoCase(a.typeText, b.typeText) < 0;
    case kModified: return a.modifiedTime < b.modifiedTime;
    case kClip: return marked(kClipContent);
    case kMix: return marked(kMixContent);
    case kDescription: return CompareNoCase(a.description, b.description) < 0;
    default: return CompareNoCase(a.keyWords, b.keyWords) < 0;
  }
}

}  // namespace

CQuorvaneView::CQuorvaneView(CQuorvaneDoc& document) : CRecordListView(document, kColumns) {
  BindMessage(WM_DESTROY, &CQuorvaneView::OnDestroy);
  BindFileEdits();
  BindChanges();

  BindCommand(ID_MESSAGE_INFO, &CQuorvaneView::OnMessageInfo);
  BindCommand(ID_CUSTOM_PROPERTIES, &CQuorvaneView::OnCustomProperties);
  BindCommand(ID_SHOW_FONTS, &CQuorvaneView::OnShowFonts);

  BindCommand(ID_PRINT, &CQuorvaneView::OnPrint);

  BindCommand(ID_PREVIEW_CLIP, &CQuorvaneView::OnPreview);
}

void CQuorvaneView::OnInitialUpdate() {
  CRecordListView::OnInitialUpdate();
  EnablePreTranslation();
  m_dropTarget.Register(*this);
}

void CQuorvaneView::OnDestroy() {
  m_dropTarget.Revoke();
  StopWatching();
  Default();
}

void CQuorvaneView::OnUpdate(int hint, const CObject& details) {
  if (hint != HINT_LOCAL_FOLDER) return CRecordListView::OnUpdate(hint, details);
  FillFolder(AsUpdateHint(details).m_pShellFolder, AsUpdateHint(details).m_path);
}

// The watch starts first, so that no change can fall between the two.
void CQuorvaneView::FillFolder(const ComPtr<IShellFolder>& folder, const std::string& path) {
  m_folder = path;
  WatchFolder();
  SetRecords(DescribeFolder(folder, g_options.ShowExtraInfo));
}

int CQuorvaneView::AddItem(FileListItem record) {
  const int row = InsertSorted(std::move(record));
  OnSorted();
  return row;
}

int CQuorvaneView::UpdateItem(int row, FileListItem record) {
  ReplaceRecord(row, std::move(record));
  const int place = MoveIntoOrder(row);
  if (place != row) OnSorted();
  return place;
}

IThumbnailPane* CQuorvaneView::Pane() const {
  return &Frame().GetRightListView() == this ? Frame().GetImageView() : nullptr;
}

int CQuorvaneView::FindItemByName(const std::string& path) const { return FindRow(GetFileNameExt(path)); }

std::vector<std::string> CQuorvaneView::SelectedPaths() const {
  std::vector<std::string> paths;
  for (const int row : SelectedItems()) paths.push_back(RecordAt(row).path);
  return paths;
}

std::vector<std::string> CQuorvaneView::SelectedFiles() const {
  std::vector<std::string> paths;
  for (const int row : SelectedItems()) {
    if (!RecordAt(row).isFolder) paths.push_back(RecordAt(row).path);
  }
  return paths;
}

std::optional<std::string> CQuorvaneView::FirstSelectedPath() const {
  const int row = FirstSelectedItem();
  return row < 0 ? std::nullopt : std::optional(RecordAt(row).path);
}

int CQuorvaneView::CompareByListOrder(const std::string& a, const std::string& b) const {
  const int first = FindItemByName(a), second = FindItemByName(b);
  return (first > second) - (first < second);
}

std::string CQuorvaneView::CellText(const FileListItem& item, int column) const {
  if (column == kName) return GetFileNameExt(item.path);
  if (!item.hasStatus) return {};
  switch (column) {
    case kSize: return item.isFolder ? " " : FormatKilobytes(item.size);
    case kType: return item.typeText;
    case kModified: return FormatModifiedTime(item.modifiedTime);
    case kClip: return (item.contentFlags & kClipContent) ? "X" : "";
    case kMix: return (item.contentFlags & kMixContent) ? "X" : "";
    case kDescription: return item.description;
    default: return item.keyWords;
  }
}

int CQuorvaneView::CompareItems(const FileListItem& a, const FileListItem& b, SortKey key) const {
  return GoesFirst(a, b, key.column) == key.ascending ? -1 : 1;
}

void CQuorvaneView::OnSorted() {
  if (IThumbnailPane* const pane = Pane()) pane->SortItems();
}

void CQuorvaneView::OpenRow(int row) {
  const FileListItem item = RecordAt(row);
  if (item.isFolder) {
    OpenChildFolder(GetFileNameExt(item.path));
  } else if (IsTamsoMessageFile(item.path)) {
    Document().Host().Open(item.path);
  } else if (IsOrrelanMessageName(item.path)) {
    Document().Host().ReadOrrelan(item.path, FolderBeside(item.path, "MACHINE"));
  } else {
    ShellExecute(Handle(), "open", item.path.c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
  }
}

// The host would take these for commands on its own canvas.
bool CQuorvaneView::PreTranslateMessage(MSG& message) {
  const WPARAM key = message.wParam;
  return message.message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 &&
         (key == 'C' || key == 'V' || key == 'X' || key == 'Z');
}
