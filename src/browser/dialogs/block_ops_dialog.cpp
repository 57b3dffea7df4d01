#include "browser/dialogs/block_ops_dialog.h"

#include <algorithm>

#include "browser/dialogs/conflicts_dialog.h"
#include "browser/dialogs/export_window.h"
#include "framework/error.h"
#include "framework/file.h"
#include "framework/path.h"
#include "framework/scope.h"
#include "framework/text.h"
#include "host/host_window.h"
#include "media/tags/canvas_tags.h"
#include "options/options.h"
#include "resources/resource.h"

namespace {

// A message that the host cannot open is passed over; false when it opened and was not written.
bool ExportMessage(CTamsoApplication& host, HWND exportWindow, const BlockRecord& record) {
  if (!GuardQuietly([&] { host.Open(record.oldPath); })) return true;
  if (!ExportOrrelanMessage(exportWindow, static_cast<int>(record.newNumber), GetFolderPart(record.newPath)))
    return false;
  if (g_options.MakeThumbnailsOnMsgSave) WriteThumbnailsTag(host, record.newPath);
  return true;
}

std::optional<FolderIdentity> IdentityOfFolder(const std::string& folder) {
  const std::optional<FileIdentity> identity = GetFileIdentity(folder);
  if (!identity) return std::nullopt;
  return FolderIdentity(identity->first, identity->second);
}

}  // namespace

CBlockOpsDialog::CBlockOpsDialog(CListView& view, CQuorvaneDoc& document, std::span<const std::string> sources,
                                 std::string folder, FileTransfer operation)
    : CDialog(IDD_BLOCK_OPS, view),
      m_view(view),
      m_document(document),
      m_records(BuildRecords(sources)),
      m_folder(std::move(folder)),
      m_operation(operation) {
  BindCommands({IDC_COMPRESS, IDC_RENUMBER, IDC_NO_CHANGE}, &CBlockOpsDialog::OnModeChange);
}

void CBlockOpsDialog::OnInitDialog() {
  SetText(m_operation == FileTransfer::kMove ? "Block Move" : "Block Copy");
  SetChecked(IDC_NO_CHANGE, true);
  SetItemText(IDC_FIRST_NUMBER, "00000000");
  OnModeChange();
  // A radio button that gets the focus may choose itself, so the focus starts on the chosen one.
  FocusItem(IDC_NO_CHANGE);
}

void CBlockOpsDialog::OnModeChange() {
  for (const int id : {IDC_FIRST_NUMBER_LABEL, IDC_FIRST_NUMBER}) ShowItem(id, !IsChecked(IDC_NO_CHANGE));
}

void CBlockOpsDialog::OnOK() {
  const BlockTarget target = ReadTarget();
  if (const std::optional<std::string> refusal = NumberBlock(m_records, target)) {
    ShowMessage(*refusal);
  } else if (ResolveConflicts()) {
    m_succeeded = Perform(target);
    CDialog::OnOK();
  }
}

BlockTarget CBlockOpsDialog::ReadTarget() const {
  return {.folder = m_folder,
          .mode = static_cast<NumberingMode>(GetRadio({IDC_COMPRESS, IDC_RENUMBER, IDC_NO_CHANGE})),
          .firstNumber = LeadingInteger(GetItemText(IDC_FIRST_NUMBER)),
          .exporting = IsChecked(IDC_ORRELAN_EXPORT),
          .identityOf = IdentityOfFolder};
}

bool CBlockOpsDialog::ResolveConflicts() {
  for (BlockRecord& record : m_records) record.conflict = PathExists(record.newPath);
  return std::ranges::none_of(m_records, &BlockRecord::conflict) ||
         CConflictsDialog(*this, m_records).DoModal() == IDOK;
}

bool CBlockOpsDialog::Perform(const BlockTarget& target) {
  // The shell and the host let messages run, which would leave this dialog open to a second click on OK.
  EnableWindow(Handle(), FALSE);
  const ScopeExit enable([this] { EnableWindow(Handle(), TRUE); });
  return m_records.empty() || (target.exporting ? Export() : Transfer());
}

// The sources stay where they are, also for a move.
bool CBlockOpsDialog::Export() {
  const HWND exportWindow = FindExportWindow(m_document.Frame(), *this);
  if (!exportWindow) return false;
  for (const BlockRecord& record : m_records) {
    if (!m_view.Handle()) return false;
    if (ExportMessage(m_document.Host(), exportWindow, record)) continue;
    ShowMessage("Cannot write to " + record.newPath);
    return false;
  }
  return true;
}

// The targets that are to be overwritten are left to the shell, so none goes before its replacement is at hand.
bool CBlockOpsDialog::Transfer() {
  std::vector<std::string> sources, targets;
  for (const BlockRecord& record : m_records) {
    sources.push_back(record.oldPath);
    targets.push_back(record.newPath);
  }
  const bool done = ShellTransfer(GetWindow(Handle(), GW_OWNER), m_operation, sources, targets, FOF_MULTIDESTFILES);
  if (done && m_operation == FileTransfer::kMove) AnnounceNewNames();
  return done;
}

void CBlockOpsDialog::AnnounceNewNames() {
  for (const BlockRecord& record : m_records) {
    CUpdateHint hint;
    hint.m_newName = GetFileNameExt(record.newPath);
    hint.m_oldName = GetFileNameExt(record.oldPath);
    m_document.UpdateAllViews(&m_view, HINT_MESSAGES_RENUMBERED, hint);
  }
}
