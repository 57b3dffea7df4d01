// The folders of FTP servers and graphics machines.
#include "browser/tree/left_view.h"
#include "stores/ftp/ftp_session.h"

namespace {

using Names = std::vector<std::string>;

// The letters that are tried, in the order in which the drives get their nodes.
constexpr std::string_view kMachineDrives = "BCDEFGHIJKLM";

// Sends one change of folder for each letter, such as CWD B/, and matches replies to letters by
// position. Nothing is returned when the commands could not be run, which differs from an empty
// list of drives.
std::optional<Names> ProbeDrives(CZovFTPSession& session) {
  Names commands;
  for (const char drive : kMachineDrives) commands.push_back(std::string("CWD ") + drive + '/');
  const auto replies = session.RunCommands(commands, "Getting Orrelan drives...");
  if (!replies) return std::nullopt;
  Names drives;
  for (size_t i = 0; i < kMachineDrives.size(); ++i) {
    // In FTP a reply that starts with 5 is a permanent refusal. Any other reply counts as a drive,
    // even a temporary failure such as 450.
    if (!replies->at(i).starts_with('5')) drives.emplace_back(1, kMachineDrives[i]);
  }
  return drives;
}

std::optional<Names> ListSubfolders(CZovFTPSession& session, const std::string& folder) {
  const std::optional<CZovFTPResponse> records = session.ListFolder(folder);
  // A failed listing stays distinct from a folder without subfolders: ExpandFtpNode makes the node
  // unlisted again for the first and leaves it without children for the second.
  if (!records) return std::nullopt;
  Names folders;
  for (const CZovFTPFileInfo& record : *records) {
    if (record.isFolder) folders.push_back(record.name);
  }
  return folders;
}

// The server's own answer tells whether it is a graphics machine, whatever the connection is configured as.
std::optional<Names> ListTopFolders(CZovFTPSession& session) {
  // Asked before the kind of server is looked at, and also the folder where the listing of an
  // ordinary server starts.
  const std::optional<std::string> loginFolder = session.GetCurrentDirectory();
  if (!loginFolder) return std::nullopt;
  return session.IsGraphicsMachine() ? ProbeDrives(session) : ListSubfolders(session, *loginFolder);
}

}  // namespace

void CQuorvaneLeftView::ExpandFtpNode(HTREEITEM item) {
  // A reference into m_nodes, good only until the listing below, which lets other messages run.
  // The login is handed to the session before that.
  const TreeNodeInfo& connection = m_nodes.at(RootOf(item));
  CZovFTPSession session(Handle());
  session.SetConnection(connection.address, connection.user, connection.password);
  const std::string path = GetRemotePath(item);
  const std::optional<Names> folders = path.empty() ? ListTopFolders(session) : ListSubfolders(session, path);
  // The node may have been deleted during the listing, and then there is nothing left to fill.
  if (!m_nodes.contains(item)) return;

  const RedrawLock lock(*this);
  if (!folders) return MakeUnlisted(item);
  for (const std::string& name : *folders) AddRemoteFolder(item, name);
}

// So that the operator can try again.
void CQuorvaneLeftView::MakeUnlisted(HTREEITEM item) {
  for (const HTREEITEM child : ChildItems(item)) DeleteItem(child);
  // The placeholder must be back for IsUnlisted to hold, so that the next expansion asks the
  // server again.
  AddPlaceholder(item);
  Send(TVM_EXPAND, TVE_COLLAPSE, item);
}

void CQuorvaneLeftView::AddRemoteFolder(HTREEITEM parent, const std::string& name) {
  // Whether the folder has subfolders is not known yet, so it gets an expand button in any case.
  // The node stores neither path nor login: GetRemotePath builds the one from the texts, and
  // ExpandFtpNode takes the other from the root.
  AddPlaceholder(AddNode(parent, name, {.kind = NodeKind::kGraphicsMachine}));
}

void CQuorvaneLeftView::UpdateBranches(HTREEITEM parent, const BranchChanges& changes) {
  // An unlisted parent needs no changes, since its expansion will read the folder from the server.
  if (!m_nodes.contains(parent) || IsUnlisted(parent)) return;
  // Removals come before additions, so a name that is in both lists ends up as a new node without
  // the old subtree.
  for (const std::string& name : changes.removed) {
    if (const HTREEITEM child = FindChild(parent, name)) DeleteNodeTree(child);
  }
  for (const std::string& name : changes.added) {
    if (!FindChild(parent, name)) AddRemoteFolder(parent, name);
  }
  for (const auto& [name, newName] : changes.renamed) {
    // Only the text changes. The subtree stays, and its remote paths follow because they are built
    // from the texts.
    if (const HTREEITEM child = FindChild(parent, name)) SetItemText(child, newName);
  }
  Invalidate();  // the control does not draw the button that a first child gives its parent
}
