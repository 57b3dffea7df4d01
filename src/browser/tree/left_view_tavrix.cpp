// The folders of still servers. They exist only here and in the user's registry.
#include "browser/tree/left_view.h"
#include "framework/registry.h"
#include "framework/text.h"
#include "resources/names.h"

namespace {

std::string FoldersKey() { return Format(kUserKeyFormat, kTavrixType); }

// The server's address is taken from the query, so the two agree in each folder node.
TreeNodeInfo FolderInfo(const std::string& name, const CTavrixQuery& query) {
  return {.path = name, .kind = NodeKind::kStillServer, .address = query.GetServer(), .query = query};
}

}  // namespace

HTREEITEM CQuorvaneLeftView::AddTavrixFolder(HTREEITEM parent, const std::string& name, const CTavrixQuery& query) {
  const HTREEITEM item = AddNode(parent, name, FolderInfo(name, query));
  Invalidate();  // the control does not draw the button that a first child gives its parent
  return item;
}

void CQuorvaneLeftView::ChangeTavrixFolder(HTREEITEM item, const std::string& name, const CTavrixQuery& query) {
  // Covers a node deleted in the meantime as well as the null that EnsureFolderPath may return.
  if (!m_nodes.contains(item)) return;
  // The whole record is replaced, while the nodes below stay as they are.
  m_nodes[item] = FolderInfo(name, query);
  SetItemText(item, name);
}

// The registry holds one value for each connection, named by the path of its node. Without such a
// value the connection simply has no folders.
void CQuorvaneLeftView::LoadTavrixFolders(HTREEITEM connection) {
  const std::string name = GetNodePath(connection);
  const std::optional<Bytes> stored = ReadRegistryBytes(HKEY_CURRENT_USER, FoldersKey(), name);
  if (!connection || !stored) return;
  for (const StoredFolder& folder : DecodeStoredFolders(*stored)) {
    const std::vector<std::string> names = folder.Names(name);
    // The node is found or made first and then given its stored query, so a folder that was
    // created as a mere step on the way to another still gets its own query when its record comes.
    ChangeTavrixFolder(EnsureFolderPath(connection, names), names.back(), folder.query);
  }
}

// Follows the names down from the connection and adds what is missing. For the names A and B it
// reuses or adds A, then B below it; an added folder starts with a query that names only the
// server.
HTREEITEM CQuorvaneLeftView::EnsureFolderPath(HTREEITEM connection, const std::vector<std::string>& names) {
  const CTavrixQuery everything{.server = m_nodes.at(connection).address};
  HTREEITEM item = connection;
  for (const std::string& name : names) {
    const HTREEITEM child = FindChild(item, name);
    item = child ? child : AddTavrixFolder(item, name, everything);
    if (!item) break;
  }
  return item;
}

// Whichever node is given, all folders of its connection are written, because they share one
// registry value. False means that the node is gone or that the writing failed.
bool CQuorvaneLeftView::SaveTavrixFolders(HTREEITEM item) {
  if (!m_nodes.contains(item)) return false;
  const HTREEITEM connection = RootOf(item);
  std::vector<StoredFolder> folders;
  WriteFolderNodes(connection, folders);
  return WriteRegistryBytes(HKEY_CURRENT_USER, FoldersKey(), GetNodePath(connection),
                            EncodeStoredFolders(std::move(folders)));
}

void CQuorvaneLeftView::WriteFolderNodes(HTREEITEM parent, std::vector<StoredFolder>& folders) {
  for (const HTREEITEM child : ChildNodes(parent)) {
    // A parent is put before its children, each with its full path, so the nesting can be rebuilt
    // from a flat list.
    folders.push_back({GetNodePath(child), m_nodes.at(child).query});
    WriteFolderNodes(child, folders);
  }
}
