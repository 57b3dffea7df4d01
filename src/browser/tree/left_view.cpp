/*
 * Shows local folders and servers as a tree whose nodes are listed only when they are opened.
 * m_nodes holds the data of the real nodes; a first child that is missing from it is a
 * placeholder, and marks its parent as not yet listed. Opening a node replaces the placeholder
 * with real children, at once for a local folder and through a posted call for the others. A
 * change of selection also posts a call, which shows the node according to its kind unless
 * m_shownItem says that it is on show already.
 */
#include "browser/tree/left_view.h"

#include <shellapi.h>

#include "framework/path.h"
#include "framework/scope.h"
#include "framework/text.h"
#include "media/util/module_files.h"
#include "resources/resource.h"

namespace {

constexpr char kPlaceholderText[] = R"(\\\\)";

void AddFolderIcon(HIMAGELIST images, UINT state) {
  SHFILEINFO info{};
  // With SHGFI_USEFILEATTRIBUTES the shell goes by the attribute alone and never looks at the
  // path, so the fallback name need not exist.
  SHGetFileInfo(GetModuleFolder(false).value_or("folder").c_str(), FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES | state);
  const UniqueIcon icon(info.hIcon);
  // The image list copies the icon, so the handle may be destroyed afterwards. The stock icon
  // fills in on failure, because the images that follow are addressed by position.
  ImageList_AddIcon(images, icon ? icon.get() : LoadIcon(nullptr, IDI_APPLICATION));
}

// Takes a component off the front: up to the first backslash, or when there is none the first slash.
std::string TakeComponent(std::string_view& path) {
  const size_t end = path.find(path.find('\\') != std::string_view::npos ? '\\' : '/');
  const std::string component(path.substr(0, end));
  // Without a separator the whole text is the component: for "docs" the smaller of 5 and 4 is
  // removed, which leaves an empty rest and ends the caller's loop.
  path.remove_prefix(std::min(component.size() + 1, path.size()));
  return component;
}

}  // namespace

CQuorvaneLeftView::CQuorvaneLeftView(CQuorvaneDoc& document) : CTreeView(document), m_document(document) {
  BindReflected(TVN_ITEMEXPANDING, &CQuorvaneLeftView::OnItemExpanding);
  BindReflected(TVN_SELCHANGED, &CQuorvaneLeftView::OnSelChanged);
  BindReflected(NM_CLICK, &CQuorvaneLeftView::OnClick);
  BindReflected(TVN_DELETEITEM, &CQuorvaneLeftView::OnDeleteItem);
  BindMessage(WM_RBUTTONDOWN, &CQuorvaneLeftView::OnRButtonDown);
  BindMessage(WM_DESTROY, &CQuorvaneLeftView::OnDestroy);
  BindCommand(ID_FIND_MESSAGES, &CQuorvaneLeftView::OnFindMessages);
  BindChanges();
}

bool CQuorvaneLeftView::CreateTree(const CWnd& parent) {
  return CreateView(parent,
                    WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS);
}

void CQuorvaneLeftView::OnInitialUpdate() {
  CreateImageList();
  FillTree();
  m_fileWatch.Start(/*watch=*/true, /*search=*/false);
  m_fileWatch.SetTarget(Handle());
}

void CQuorvaneLeftView::CreateImageList() {
  m_imageList.reset(ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 50, 50));
  ImageList_SetBkColor(m_imageList.get(), GetSysColor(COLOR_WINDOW));
  // The order of adding fixes the image numbers: closed folder 0, open folder 1, then the bitmaps.
  AddFolderIcon(m_imageList.get(), 0);
  AddFolderIcon(m_imageList.get(), SHGFI_OPENICON);
  for (const int picture : {IDB_MACHINE_NODE, IDB_FTP_NODE, IDB_TAVRIX_NODE}) {
    const UniqueBitmap bitmap(LoadBitmap(ModuleInstance(), MAKEINTRESOURCE(picture)));
    ImageList_AddMasked(m_imageList.get(), bitmap.get(), RGB(255, 0, 255));
  }
  Send(TVM_SETIMAGELIST, TVSIL_NORMAL, m_imageList.get());
}

void CQuorvaneLeftView::OnUpdate(int hint, const CObject& details) {
  CTreeView::OnUpdate(hint, details);
  if (hint == HINT_SELECT_CHILD) OpenChildByName(dynamic_cast<const CTextHint&>(details).m_text);
  if (hint == HINT_RENAME_NODE && AsUpdateHint(details).m_value->isFolder)
    RenameFolderNode(AsUpdateHint(details).m_oldPath, AsUpdateHint(details).m_path);
}

HTREEITEM CQuorvaneLeftView::AddNode(HTREEITEM parent, const std::string& text, TreeNodeInfo info, int image) {
  const HTREEITEM item = AppendItem(parent, text, image, image == kFolderImage ? kOpenFolderImage : image);
  if (item) m_nodes[item] = std::move(info);
  return item;
}

void CQuorvaneLeftView::AddPlaceholder(HTREEITEM parent) {
  if (parent) AppendItem(parent, kPlaceholderText);
}

bool CQuorvaneLeftView::IsUnlisted(HTREEITEM item) const {
  // A node without children does not count as unlisted: it has been listed and was empty, or never
  // had a placeholder.
  const HTREEITEM child = m_nodes.contains(item) ? GetChildItem(item) : nullptr;
  return child && !m_nodes.contains(child);
}

bool CQuorvaneLeftView::IsLocal(HTREEITEM item) const {
  return m_nodes.contains(item) && m_nodes.at(item).kind == NodeKind::kLocal;
}

TreeNodeInfo* CQuorvaneLeftView::NodeInfo(HTREEITEM item) { return m_nodes.contains(item) ? &m_nodes[item] : nullptr; }

std::vector<HTREEITEM> CQuorvaneLeftView::ChildNodes(HTREEITEM parent) const {
  // A null parent stands for the top level. Placeholders are held back here, so NameInPaths, whose
  // look-up throws for an unknown item, gets only real nodes from FindChild.
  if (parent && (!m_nodes.contains(parent) || IsUnlisted(parent))) return {};
  return ChildItems(parent);
}

HTREEITEM CQuorvaneLeftView::RootOf(HTREEITEM item) const {
  while (const HTREEITEM parent = GetParentItem(item)) item = parent;
  return item;
}

std::string CQuorvaneLeftView::GetNodePath(HTREEITEM item) {
  if (!m_nodes.contains(item)) return {};
  const HTREEITEM parent = GetParentItem(item);
  // Joins the parts from the root down: nodes with the paths srv, a and b give srv\a\b.
  return (parent ? GetNodePath(parent) + '\\' : "") + m_nodes[item].path;
}

// A local node's text is a display name, which for a drive or a translated folder is not what paths call it.
std::string CQuorvaneLeftView::NameInPaths(HTREEITEM item) const {
  const std::string& path = m_nodes.at(item).path;
  if (!GetParentItem(item)) return path;
  return IsLocal(item) ? GetFileNameExt(path) : GetItemText(item);
}

HTREEITEM CQuorvaneLeftView::FindChild(HTREEITEM parent, const std::string& name) const {
  for (const HTREEITEM child : ChildNodes(parent)) {
    if (NameInPaths(child) == name) return child;
  }
  return nullptr;
}

HTREEITEM CQuorvaneLeftView::FindNodeByPath(const std::string& path) {
  // The search starts at the top level and lists nothing itself, so a folder below an unlisted
  // node is not found. An empty path gives null too.
  HTREEITEM item = nullptr;
  for (std::string_view rest = path; !rest.empty();) {
    item = FindChild(item, TakeComponent(rest));
    if (!item) break;
  }
  return item;
}

void CQuorvaneLeftView::ExpandNode(HTREEITEM item) {
  if (IsUnlisted(item)) ListChildren(item);
  // Checked anew, because messages that ran during the listing may have deleted the node, and a
  // listing that failed may have left it unlisted.
  if (m_nodes.contains(item) && !IsUnlisted(item)) Send(TVM_EXPAND, TVE_EXPAND, item);
}

void CQuorvaneLeftView::ListChildren(HTREEITEM item) {
  const CWaitCursor wait;
  // Callers have checked IsUnlisted, so the first child is the placeholder and not a real node.
  DeleteItem(GetChildItem(item));
  IsLocal(item) ? ListLocalFolders(item) : ExpandFtpNode(item);
}

// Listing a server lets other messages run, so it cannot happen inside the notification: the node opens afterwards.
bool CQuorvaneLeftView::OnItemExpanding(const NMTREEVIEW& change) {
  const HTREEITEM item = change.itemNew.hItem;
  if (!(change.action & TVE_EXPAND) || !IsUnlisted(item)) return false;
  if (IsLocal(item)) {
    ListChildren(item);
    return false;
  }
  // Returning true cancels the expansion under way. The one that ExpandNode asks for later finds
  // the node listed and is let through.
  PostCall([this, item] { ExpandNode(item); });
  return true;
}

void CQuorvaneLeftView::OpenChildByName(const std::string& name) {
  // The list belongs to the node that was shown, which after a failed SelectFolder is not the selected one.
  const HTREEITEM parent = m_shownItem;
  if (!parent) return;
  // Folders come to be unseen on a drive that is not watched.
  if (IsLocal(parent)) OnWatchAdded(0, JoinPath(FolderOf(parent), name).c_str());
  ExpandNode(parent);
  const HTREEITEM child = FindChild(parent, name);
  if (!child) return;
  SelectItem(child);
  OnSelChanged();  // it may have been selected already
}

// The same holds for showing a node. Of several quick changes only the last is shown.
void CQuorvaneLeftView::OnSelChanged() {
  if (m_ready && !m_suppressSelection) PostCall([this] { ShowSelection(); });
}

// A node can be selected without having been shown; a click on it changes no selection, and still shows it.
void CQuorvaneLeftView::OnClick() {
  // The notification carries no position, so it is taken from the message being handled, in screen
  // coordinates.
  POINT point = UnpackParameter<POINT>(GetMessagePos());
  ScreenToClient(Handle(), &point);
  if (HitTest(point)) OnSelChanged();
}

void CQuorvaneLeftView::ShowSelection() {
  if (GetSelectedItem() == m_shownItem) return;
  const CWaitCursor wait;
  ShowNode(GetSelectedItem());
}

void CQuorvaneLeftView::ShowNode(HTREEITEM item) {
  // A null item, when nothing is selected, is not in the map either and ends here.
  if (!m_nodes.contains(item)) return;
  switch (m_nodes[item].kind) {
    case NodeKind::kLocal: return ShowLocalFolder(item);
    case NodeKind::kStillServer: return ShowTavrixFolder(item);
    default: return ShowFtpFolder(item);
  }
}

void CQuorvaneLeftView::OnDeleteItem(const NMTREEVIEW& change) {
  m_nodes.erase(change.itemOld.hItem);
  // The control may give the same handle to a later node, which would then pass for the one on
  // show and never be shown.
  if (m_shownItem == change.itemOld.hItem) m_shownItem = nullptr;
}

void CQuorvaneLeftView::OnDestroy() {
  m_fileWatch.SetTarget(nullptr);
  m_relisting.reset();
  // Deleting the nodes can move the selection from one to the next, and each move would post a
  // call to show a node that is about to go. The watch has lost its target before this, so it
  // reports nothing to a half-empty tree.
  const ScopedValue quiet(m_suppressSelection, true);
  Send(TVM_DELETEITEM, 0, TVI_ROOT);
  m_nodes.clear();
  Default();
}
