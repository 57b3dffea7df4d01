/*
 * Turns one remote folder into sessions, the path of its fonts and local cache folders. Each call
 * sets up a session of its own. A cache path repeats the remote one, name by name, below a folder
 * made from the connection's address.
 */
#include "browser/remote/orrelan_folder.h"

#include "framework/path.h"
#include "framework/text.h"
#include "media/util/folders.h"
#include "options/connection_record.h"
#include "resources/names.h"
#include "stores/ftp/remote_path.h"

CZovFTPSession OrrelanFolder::Connect(bool graphicsMachine) const {
  CZovFTPSession session(m_owner);
  session.SetConnection(m_connection.address, m_connection.user, m_connection.password, graphicsMachine);
  return session;
}

std::string OrrelanFolder::GetMachineFolder() const {
  if (m_connection.folderOption == kAlwaysUseDefault && !m_connection.defaultFolder.empty())
    return AsRemoteFolder(ReplaceAll(m_connection.defaultFolder, '\\', '/'));
  // D/SHOWS/ must lose its slash first, so that SHOWS is split off as the name and D/ is left.
  return SplitRemotePath(WithoutTrailingSeparators(m_path)).value_or(RemotePath()).folder + "MACHINE/";
}

std::optional<std::string> OrrelanFolder::MakeCacheFolder(const std::string& remoteFolder) const {
  if (!IsPlainFileName(m_connection.address)) return std::nullopt;
  std::string folder = Format(fixed_path::kOrrelanCache, m_connection.address.c_str()) + '\\';
  for (const std::string& name : Split(remoteFolder, '/')) {
    if (name.empty()) continue;
    // One unfit name refuses the whole path, since each becomes a Windows folder name.
    if (!IsPlainFileName(name)) return std::nullopt;
    folder += name + '\\';
  }
  return CreatePathFolders(folder) ? std::optional(folder) : std::nullopt;
}
