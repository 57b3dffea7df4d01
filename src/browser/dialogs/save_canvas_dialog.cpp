/*
 * Saves a canvas under a typed name, either through the host as its own message or through the
 * export window as an Orrelan one. Save checks name and folder, then the branch for the chosen
 * format sets m_savedPath, makes room there and writes. The setup methods belong before the dialog
 * is shown, and AllowOrrelanOnly before SetTarget, which tests its flag.
 */
#include "browser/dialogs/save_canvas_dialog.h"

#include "browser/dialogs/export_window.h"
#include "framework/file.h"
#include "framework/path.h"
#include "framework/text.h"
#include "host/host_window.h"
#include "media/tags/canvas_tags.h"
#include "media/util/file_names.h"
#include "media/util/module_files.h"
#include "options/options.h"
#include "resources/resource.h"

CSaveCanvasDialog::CSaveCanvasDialog(const CWnd& parent, CQuorvaneDoc& document, std::string folder)
    : CDialog(IDD_SAVE_CANVAS, parent), m_document(document), m_folder(std::move(folder)) {}

void CSaveCanvasDialog::UseModuleFolder() {
  m_inModuleFolder = true;
  // Without a module folder this is empty, and Save then refuses every name.
  m_folder = GetModuleFolder(false).value_or("");
}

void CSaveCanvasDialog::AllowOrrelanOnly() { m_orrelanOnly = true; }

void CSaveCanvasDialog::SetTarget(const std::string& path) {
  // A path that does not fit the Orrelan-only mode is ignored, and the earlier proposal stays.
  if (!m_orrelanOnly || IsOrrelanMessageName(path)) m_proposedName = GetFileNameExt(path);
}

void CSaveCanvasDialog::OnInitDialog() {
  SetChecked(m_orrelanOnly || IsOrrelanMessageName(m_proposedName) ? IDC_SAVE_AS_ORRELAN : IDC_SAVE_AS_TAMSO, true);
  EnableItem(IDC_SAVE_AS_TAMSO, !m_orrelanOnly);
  SetItemText(IDC_SAVE_NAME, m_proposedName);
}

void CSaveCanvasDialog::OnOK() {
  if (Save(Trim(GetItemText(IDC_SAVE_NAME)))) CDialog::OnOK();
}

bool CSaveCanvasDialog::Save(const std::string& name) {
  if (name.empty()) return Refuse("No file name entered");
  if (m_folder.empty()) return Refuse("No folder to save in");
  // What lies under the name is deleted without a question there, so the name must not lead anywhere else.
  if (m_inModuleFolder && !IsPlainFileName(name)) return Refuse("Invalid file name");
  return IsChecked(IDC_SAVE_AS_ORRELAN) ? SaveOrrelanMessage(name) : SaveHostMessage(name);
}

bool CSaveCanvasDialog::SaveHostMessage(const std::string& name) {
  // Set before MakeRoomFor, which looks for a file at this path.
  m_savedPath = JoinPath(m_folder, IsTamsoMessageFile(name) ? name : name + ".tms");
  if (!MakeRoomFor(name)) return false;
  m_document.Host().SaveAs(m_savedPath);
  return true;
}

bool CSaveCanvasDialog::SaveOrrelanMessage(const std::string& typedName) {
  const std::optional<std::string> name = NormalizeOrrelanMessageName(typedName, false);
  if (!name || !IsPlainFileName(typedName)) return Refuse("Invalid Orrelan file name");
  m_savedPath = JoinPath(m_folder, *name);
  // When room is refused, the window is not looked up, so the operator does not get a second
  // message about it.
  const HWND exportWindow = MakeRoomFor(*name) ? FindExportWindow(m_document.Frame(), *this) : nullptr;
  if (!exportWindow) return false;

  // The export takes a number and a folder instead of a path. The leading character is skipped to
  // reach the digits, so ".0042" gives 42.
  if (!ExportOrrelanMessage(exportWindow, LeadingInteger(name->substr(1)), m_folder))
    return Refuse("Cannot write to " + m_savedPath);
  if (!m_inModuleFolder && g_options.MakeThumbnailsOnMsgSave) WriteThumbnailsTag(m_document.Host(), m_savedPath);
  return true;
}

// The name serves only for the question, while the test and the deletion go by m_savedPath.
bool CSaveCanvasDialog::MakeRoomFor(const std::string& name) {
  if (!PathExists(m_savedPath)) return true;
  if (!m_inModuleFolder) return ShowMessage(name + " exists, Overwrite ?", MB_YESNO) == IDYES;
  // A leftover that stayed would be uploaded in place of the canvas.
  return DeleteFile(m_savedPath.c_str()) || Refuse("Cannot write to " + m_savedPath);
}

// The result is always false, so that a caller can report and fail in one return statement.
bool CSaveCanvasDialog::Refuse(const std::string& reason) {
  ShowMessage(reason);
  FocusItem(IDC_SAVE_NAME);
  return false;
}
