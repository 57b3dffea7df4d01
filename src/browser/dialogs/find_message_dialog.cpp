#include "browser/dialogs/find_message_dialog.h"

#include "framework/path.h"
#include "framework/scope.h"
#include "media/util/file_names.h"
#include "media/util/folders.h"
#include "media/util/shell.h"
#include "media/util/threads.h"
#include "resources/resource.h"

namespace {

// Painting and pumping for every entry would cost many times the search itself. Messages are let through at a pace
// that keeps Stop quick. Each painting of the list costs about as much as listing a thousand entries, so the rows
// found meanwhile are shown together at a slower one, and only the first ones as soon as there are a screenful.
constexpr std::chrono::milliseconds kTimeBetweenPauses(40);
constexpr std::chrono::milliseconds kTimeBetweenRows(100);
constexpr size_t kFirstRows = 250;

// In the window's bare device context, whose larger font leaves room for a column's margins.
int TextWidth(const CWnd& window, std::string_view text) {
  SIZE size{};
  GetTextExtentPoint32(CClientDC(window.Handle()), text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

}  // namespace

CFindMessageDialog::CFindMessageDialog(std::string folder) : CDialog(IDD_FIND_MESSAGES), m_folder(std::move(folder)) {
  BindCommand(IDC_FIND_BROWSE, &CFindMessageDialog::OnBrowse);
  BindCommand(IDC_FIND_GO, &CFindMessageDialog::OnGo);
  BindCommand(IDC_STOP, &CFindMessageDialog::OnStop);
}

void CFindMessageDialog::OnInitDialog() {
  m_list.Attach(Item(IDC_FIND_RESULTS));
  AddColumns();
  SetItemText(IDC_FIND_FOLDER, m_folder);
  EnableItem(IDC_STOP, false);
  EnablePreTranslation();
}

void CFindMessageDialog::AddColumns() {
  const int timeWidth = TextWidth(m_list, "10/28/1999 12:58 PM") + 1;
  m_list.AppendColumn("File Name", Width(m_list.ClientRect()) - timeWidth - GetSystemMetrics(SM_CXVSCROLL));
  m_list.AppendColumn("Modified", timeWidth, LVCFMT_RIGHT);
}

// The search's pump knows nothing of dialog keys such as Escape.
bool CFindMessageDialog::PreTranslateMessage(MSG& message) {
  return m_searching && CDialog::PreTranslateMessage(message);
}

void CFindMessageDialog::OnBrowse() {
  const auto folder = BrowseForFolder("Select the folder to search", Handle(), {}, GetItemText(IDC_FIND_FOLDER));
  if (folder) SetItemText(IDC_FIND_FOLDER, *folder);
}

void CFindMessageDialog::OnGo() {
  if (!IsWindowEnabled(Item(IDC_FIND_GO))) return;
  EnableButtons(true);
  const ScopeExit finish([this] {
    EnableButtons(false);
    if (m_closeAfterSearch) EndDialog(IDCANCEL);
  });
  m_list.DeleteAllItems();
  m_nextPause = m_nextRows = {};
  const ScopedValue searching(m_searching, true);
  SearchFolder(GetItemText(IDC_FIND_FOLDER));
  ShowProgress();
}

void CFindMessageDialog::OnStop() {
  EnableItem(IDC_STOP, false);
  m_searching = false;
}

void CFindMessageDialog::OnCancel() {
  m_closeAfterSearch = std::exchange(m_searching, false);
  if (!m_closeAfterSearch) EndDialog(IDCANCEL);
}

void CFindMessageDialog::OnCallerDestroyed() {
  m_searching = false;
  CDialog::OnCallerDestroyed();
}

// Go and Stop hand the focus to each other.
void CFindMessageDialog::EnableButtons(bool searching) {
  const int on = searching ? IDC_STOP : IDC_FIND_GO, off = searching ? IDC_FIND_GO : IDC_STOP;
  EnableItem(on, true);
  if (GetFocus() == Item(off)) FocusItem(on);
  EnableItem(off, false);
  EnableItem(IDC_FIND_BROWSE, !searching);
}

void CFindMessageDialog::SearchFolder(const std::string& folder) {
  m_folder = folder;
  CFileFind find(JoinPath(folder, "*.*"));
  for (auto entry = find.Next(); entry && KeepSearching(); entry = find.Next()) {
    const std::string path = JoinPath(folder, entry->name);
    if (entry->status.IsFolder()) {
      if (!IsLinkToFolderAbove(path, entry->status)) SearchFolder(path);
    } else if (GetFileKindByExtension(path) == ExtensionKind::kMessage) {
      m_newRows.push_back({path, entry->status.modified});
    }
  }
}

bool CFindMessageDialog::KeepSearching() {
  if (!m_searching) return false;
  const Clock::time_point now = Clock::now();
  const bool firstRows = m_newRows.size() >= kFirstRows && m_list.GetItemCount() == 0;
  if (firstRows) ShowRows(now);
  if (firstRows || now >= m_nextPause) {
    m_nextPause = now + kTimeBetweenPauses;
    SetItemText(IDC_FIND_CURRENT, m_folder);
    if (!PumpWaitingMessages() || !Handle()) m_searching = false;
  }
  // After the pause, so that a Stop found there need not wait for a painting.
  if (m_searching && now >= m_nextRows) ShowRows(now);
  return m_searching;
}

void CFindMessageDialog::ShowProgress() {
  SetItemText(IDC_FIND_CURRENT, m_folder);
  ShowRows(Clock::now());
}

void CFindMessageDialog::ShowRows(Clock::time_point now) {
  m_nextRows = now + kTimeBetweenRows;
  if (m_newRows.empty()) return;
  {
    const RedrawLock lock(m_list);
    for (const auto& [path, modified] : std::exchange(m_newRows, {}))
      m_list.AppendItem({path, FormatLocalTime(ToUnixTime(modified), "%m/%d/%Y %I:%M %p")});
  }
  m_list.EnsureVisible(m_list.GetItemCount() - 1);
}
