// The nodes of the configured connections.
#include <algorithm>

#include "browser/tree/left_view.h"
#include "options/options.h"

// Connection roots are deleted before any is inserted, so the call can be repeated after the
// options change without doubling them. The drives, which are local roots, stay.
void CQuorvaneLeftView::AddConnectionNodes() {
  for (const HTREEITEM root : ChildNodes(nullptr)) {
    if (!IsLocal(root)) DeleteNodeTree(root);
  }

  constexpr size_t kMostConnections = 10;
  std::vector<FtpConnectionRecord> connections = g_options.Connections();
  // The cut comes before the sorting, so the first ten in the order of the options are kept,
  // whatever their kind. With twelve records, the last two get no node.
  connections.resize(std::min(connections.size(), kMostConnections));
  // Graphics machines go behind the other servers, and each group keeps its order from the
  // options.
  std::ranges::stable_partition(connections, std::not_fn(&FtpConnectionRecord::IsGraphicsMachine));
  for (const FtpConnectionRecord& connection : connections) InsertConnectionNode(connection);
}

void CQuorvaneLeftView::InsertConnectionNode(const FtpConnectionRecord& connection) {
  const auto [kind, image] = connection.IsGraphicsMachine() ? std::pair(NodeKind::kGraphicsMachine, kMachineImage)
                             : connection.IsStillServer()   ? std::pair(NodeKind::kStillServer, kTavrixImage)
                                                            : std::pair(NodeKind::kFtpServer, kFtpImage);
  const HTREEITEM item = AddNode(nullptr, connection.name,
                                 {connection.name, kind, connection.address, connection.user, connection.password,
                                  connection.defaultFolder, connection.folderOption},
                                 image);
  // Folders of a still server come from the registry and can be added at once. The others need a
  // server's answer, so they wait behind a placeholder until the node is expanded.
  kind == NodeKind::kStillServer ? LoadTavrixFolders(item) : AddPlaceholder(item);
}

// Such as D/Shows/; empty for the connection itself.
std::string CQuorvaneLeftView::GetRemotePath(HTREEITEM item) const {
  const HTREEITEM parent = GetParentItem(item);
  // Built from the texts of the nodes, so a changed text changes the paths of all folders below it
  // too. The recursion ends at the connection, which adds nothing.
  return parent ? GetRemotePath(parent) + GetItemText(item) + '/' : "";
}

void CQuorvaneLeftView::ShowFtpFolder(HTREEITEM item) {
  // The listing lets other messages run, and those may delete the nodes.
  const TreeNodeInfo connection = m_nodes.at(RootOf(item));
  CUpdateHint hint;
  hint.m_hItem = m_shownItem = item;
  hint.m_pNode = &connection;
  hint.m_remotePath = GetRemotePath(item);
  m_document.Frame().ShowOrrelanView();
  // The connection itself has an empty path and so no folder to list: the view is switched, but no
  // hint is sent.
  if (!hint.m_remotePath.empty()) m_document.UpdateAllViews(this, HINT_FTP_FOLDER, hint);
}

void CQuorvaneLeftView::ShowTavrixFolder(HTREEITEM item) {
  // Set anew on each showing, because ChangeTavrixFolder replaces the whole record. It must come
  // before the copy that the hint points to, and that copy lives only until this method returns.
  m_nodes[item].isRoot = GetParentItem(item) == nullptr;
  const TreeNodeInfo node = m_nodes[item];
  CUpdateHint hint;
  hint.m_hItem = m_shownItem = item;
  hint.m_pNode = &node;
  m_document.Frame().ShowTavrixView();
  m_document.UpdateAllViews(this, HINT_TAVRIX_FOLDER, hint);
}
