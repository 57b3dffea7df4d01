// The drives and folders of this machine.
#include "browser/dialogs/find_message_dialog.h"
#include "browser/tree/left_view.h"
#include "framework/ansi.h"
#include "framework/path.h"
#include "framework/scope.h"
#include "framework/text.h"
#include "media/util/shell.h"
#include "resources/resource.h"

// The drives go in first and the connections after them. Redrawing is locked for the whole
// filling.
void CQuorvaneLeftView::FillTree() {
  const RedrawLock lock(*this);
  EnumShellFolder(BindMyComputer(), SFGAO_FILESYSTEM, [this](const ShellItem& drive) {
    const UniqueIcon icon = drive.ExtractSmallIcon();
    // A drive without an icon of its own falls back to the folder image.
    AddShellItem(nullptr, drive, icon ? ImageList_AddIcon(m_imageList.get(), icon.get()) : kFolderImage);
    return true;
  });
  AddConnectionNodes();
}

void CQuorvaneLeftView::AddShellItem(HTREEITEM parent, const ShellItem& item, int image) {
  const HTREEITEM node = AddNode(parent, item.DisplayName(), {WithoutTrailingSeparators(item.ParsingName())}, image);
  // The shell's attribute decides on the expand button, so the subfolders themselves are not read
  // until the node is expanded.
  if (item.Has(SFGAO_HASSUBFOLDER)) AddPlaceholder(node);
}

void CQuorvaneLeftView::ListLocalFolders(HTREEITEM item) {
  const RedrawLock lock(*this);
  EnumShellFolder(BindShellFolder(FolderOf(item)), SFGAO_FILESYSANCESTOR, [this, item](const ShellItem& folder) {
    AddShellItem(item, folder, kFolderImage);
    return true;
  });
  // FALSE sorts only the direct children of this node, which are the ones just added.
  Send(TVM_SORTCHILDREN, FALSE, item);
}

// As the shell spells it: C:\Data, but C:\ for a drive.
std::string CQuorvaneLeftView::FolderOf(HTREEITEM item) const {
  const std::string& path = m_nodes.at(item).path;
  return path.ends_with(':') ? path + '\\' : path;
}

std::string CQuorvaneLeftView::GetSelectedPath() const {
  // A connection or one of its folders gives an empty text, since it has no path on this machine.
  return IsLocal(GetSelectedItem()) ? FolderOf(GetSelectedItem()) : "";
}

void CQuorvaneLeftView::ShowLocalFolder(HTREEITEM item) {
  CUpdateHint hint;
  hint.m_hItem = item;
  hint.m_path = FolderOf(item);
  hint.m_pShellFolder = m_ready ? BindShellFolder(hint.m_path) : nullptr;
  // Before SetReady, or when the shell cannot open the folder, nothing changes: the views and
  // m_shownItem keep the folder shown before.
  if (!hint.m_pShellFolder) return;
  // Set before the views are told, so that one asking for ShownItem while it updates gets the new
  // node.
  m_shownItem = item;
  m_document.UpdateAllViews(this, HINT_LOCAL_FOLDER, hint);
  m_document.UpdateAllViews(this, HINT_LOCAL_FOLDER_IMAGES, hint);
  m_document.SetLastOpenFolder(hint.m_path);
}

HTREEITEM CQuorvaneLeftView::FindLocalChild(HTREEITEM parent, const std::string& name) const {
  for (const HTREEITEM child : ChildNodes(parent)) {
    // Connections are roots as well, so a search from the top must pass over them even when a name
    // matches.
    if (IsLocal(child) && CompareNoCase(NameInPaths(child), name) == 0) return child;
  }
  return nullptr;
}

// For C:\Data\Shows it finds, selects and expands C:, then Data, then Shows. Expanding lists a
// node that is unlisted, which is what gives the next round children to search. When a component
// has no node, the walk ends with the last one found selected and nothing shown.
void CQuorvaneLeftView::SelectFolder(const std::string& path) {
  if (!m_ready) return;
  HTREEITEM item = nullptr;
  for (const std::string& component : Split(TrimRight(path, "\\"), '\\')) {
    item = FindLocalChild(item, component);
    if (!item) return;
    // Lasts for one round only, so the flag is down again when ShowNode is reached after the loop.
    const ScopedValue quiet(m_suppressSelection, true);
    SelectItem(item);
    ExpandNode(item);
  }
  const CWaitCursor wait;
  Send(TVM_ENSUREVISIBLE, 0, item);
  ShowNode(item);
}

void CQuorvaneLeftView::OnRButtonDown(POINT point) {
  Default();
  const HTREEITEM item = HitTest(point);
  if (m_menuShowing || !IsLocal(item)) return;
  SelectItem(item);
  // Keeps a second right click from opening another menu while this one is tracked.
  const ScopedValue showing(m_menuShowing, true);
  CPopupMenu(IDR_TREE_MENU, 0).Track(*this, ToScreen(point));
}

void CQuorvaneLeftView::OnFindMessages() { CFindMessageDialog(GetSelectedPath()).DoModal(); }
