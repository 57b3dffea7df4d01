#pragma once

#include <optional>
#include <string>

#include "browser/document/tree_node_info.h"
#include "stores/ftp/ftp_session.h"

// One folder of a graphics machine or an FTP server: how it is reached, where its fonts lie, and where both are cached.
class OrrelanFolder {
 public:
  // The path ends in "/". The window owns the transfer dialogs; once it has gone, every session counts as cancelled.
  OrrelanFolder(TreeNodeInfo connection, std::string path, HWND owner)
      : m_connection(std::move(connection)), m_path(std::move(path)), m_owner(owner) {}

  const TreeNodeInfo& Connection() const { return m_connection; }
  bool IsOnGraphicsMachine() const { return m_connection.kind == NodeKind::kGraphicsMachine; }
  const std::string& Path() const { return m_path; }
  std::string PathOf(const std::string& name) const { return m_path + name; }

  CZovFTPSession Session() const { return Connect(false); }
  // For listing and deleting, which a graphics machine does in its own way.
  CZovFTPSession BrowsingSession() const { return Connect(IsOnGraphicsMachine()); }

  // The remote folder of the fonts: D/MACHINE/ for D/SHOWS/, unless the connection names one.
  std::string GetMachineFolder() const;
  // These two create the folder, and end in a backslash. Nothing when a name has no place in the cache.
  std::optional<std::string> GetLocalCacheFolder() const { return MakeCacheFolder(m_path); }
  std::optional<std::string> GetLocalMachineFolder() const { return MakeCacheFolder(GetMachineFolder()); }

 private:
  CZovFTPSession Connect(bool graphicsMachine) const;
  std::optional<std::string> MakeCacheFolder(const std::string& remoteFolder) const;

  TreeNodeInfo m_connection;
  std::string m_path;
  HWND m_owner;
};
