// The operations on whole folders.
#include <algorithm>

#include "framework/path.h"
#include "framework/text.h"
#include "resources/names.h"
#include "stores/ftp/ftp_session.h"
#include "stores/ftp/remote_path.h"

namespace {

// Links can lead in a circle, and a server can invent folders for ever.
constexpr int kDeepestFolder = 32;

// With a separator in it, a listed name would lead the walk out of its folder.
bool StaysInFolder(const CZovFTPFileInfo& record) { return IsRemoteName(record.name); }

// Nothing for a root or a drive.
std::optional<RemotePath> SplitFolderPath(const std::string& folder) {
  return SplitRemotePath(WithoutTrailingSeparators(folder));
}

bool MakeLocalFolder(const std::string& path) {
  CreateDirectory(path.c_str(), nullptr);
  const std::optional<FileStatus> status = GetFileStatus(path);
  return status && status->IsFolder();
}

}  // namespace

std::optional<CZovFTPResponse> CZovFTPSession::ListForWalk(const std::string& folder, int depth) {
  if (depth > kDeepestFolder) return std::nullopt;
  std::optional<CZovFTPResponse> records = ListFolder(folder);
  if (records && !std::ranges::all_of(*records, StaysInFolder)) return std::nullopt;
  return records;
}

bool CZovFTPSession::LeadsToFolder(const CZovFTPFileInfo& record, const std::string& path) {
  return record.IsLink() ? ChangeDirectory(path) : record.isFolder;
}

bool CZovFTPSession::GetFolder(const std::string& remoteFolder, const std::string& localParent) {
  const std::string folder = WithoutTrailingSeparators(remoteFolder);
  const std::string name = SplitRemotePath(folder).value_or(RemotePath{.name = folder}).name;
  return folder != remoteFolder && IsPlainFileName(name) && GetTree(folder, JoinPath(localParent, name), 0);
}

bool CZovFTPSession::GetTree(const std::string& remoteFolder, const std::string& localFolder, int depth) {
  const std::optional<CZovFTPResponse> records = ListForWalk(remoteFolder, depth);
  if (!records || !MakeLocalFolder(localFolder)) return false;
  return std::ranges::all_of(*records, [&](const CZovFTPFileInfo& record) {
    if (!IsPlainFileName(record.name)) return false;
    const std::string remote = remoteFolder + '/' + record.name, local = JoinPath(localFolder, record.name);
    return LeadsToFolder(record, remote) ? GetTree(remote, local, depth + 1) : GetFile(remote, local, record.size);
  });
}

bool CZovFTPSession::PutFolder(const std::string& localFolder, const std::string& remoteParent) {
  const std::optional<RemotePath> local = SplitFolderPath(localFolder);
  return local && PutTree(localFolder, AsRemoteFolder(remoteParent) + GetFileNameExt(local->name), 0);
}

bool CZovFTPSession::PutTree(const std::string& localFolder, const std::string& remoteFolder, int depth) {
  CFileFind entries(JoinPath(localFolder, "*.*"));
  if (depth > kDeepestFolder || !entries.Ok() || !MakeDirectory(remoteFolder)) return false;
  while (const std::optional<FolderEntry> entry = entries.Next()) {
    const std::string local = JoinPath(localFolder, entry->name), remote = remoteFolder + '/' + entry->name;
    if (!(entry->status.IsFolder() ? PutTree(local, remote, depth + 1) : PutFile(remote, local))) return false;
  }
  return true;
}

bool CZovFTPSession::CopyFolder(const std::string& sourceFolder, const std::string& destinationParent,
                                CZovFTPSession& destination) {
  const std::optional<RemotePath> split = SplitFolderPath(sourceFolder);
  if (!split) return false;
  const std::string source = split->folder + split->name, target = AsRemoteFolder(destinationParent) + split->name;
  const bool samePlace =
      EqualsNoCase(m_account.host, destination.m_account.host) && m_account.user == destination.m_account.user;
  if (samePlace && IsWithinRemoteFolder(target, source)) return false;

  const bool copied = CopyTree(source, target, destination, 0);
  m_cancelled = m_cancelled || destination.m_cancelled;
  return copied;
}

bool CZovFTPSession::CopyTree(const std::string& source, const std::string& target, CZovFTPSession& destination,
                              int depth) {
  const std::optional<CZovFTPResponse> records = ListForWalk(source, depth);
  if (!records || !destination.MakeDirectory(target)) return false;
  return std::ranges::all_of(*records, [&](const CZovFTPFileInfo& record) {
    const std::string from = source + '/' + record.name, to = target + '/' + record.name;
    return LeadsToFolder(record, from) ? CopyTree(from, to, destination, depth + 1)
                                       : CopyOneFile(from, to, record.size, destination);
  });
}

bool CZovFTPSession::CopyOneFile(const std::string& source, const std::string& target, uint64_t size,
                                 CZovFTPSession& destination) {
  const TemporaryFile copy(fixed_path::kFtpCopiedFile);
  return copy.IsOurs() && GetFile(source, copy.Path(), size) && destination.PutFile(target, copy.Path());
}

bool CZovFTPSession::DeleteFolder(const std::string& path) {
  const std::optional<RemotePath> split = SplitFolderPath(path);
  if (!split) return false;
  const std::string folder = split->folder + split->name;
  if (!ChangeDirectory(folder)) return false;
  if (m_graphicsMachine) return DeleteTree(folder, 0);

  // Only the parent's listing tells a link from a folder.
  const FtpFileLookup lookup = GetFileInfo(folder);
  if (!lookup.listed) return false;
  return lookup.file && lookup.file->IsLink() ? DeleteFile(folder) : DeleteTree(folder, 0);
}

bool CZovFTPSession::DeleteTree(const std::string& folder, int depth) {
  const std::optional<CZovFTPResponse> records = ListForWalk(folder, depth);
  const auto deleteEntry = [&](const CZovFTPFileInfo& record) { return DeleteEntry(folder, record, depth); };
  return records && std::ranges::all_of(*records, deleteEntry) && RemoveDirectory(folder);
}

bool CZovFTPSession::DeleteEntry(const std::string& folder, const CZovFTPFileInfo& record, int depth) {
  const std::string path = folder + '/' + record.name;
  if (!record.isFolder || record.IsLink()) return DeleteFile(path);
  if (!ChangeDirectory(path) || !DeleteTree(path, depth + 1) || !ChangeDirectory(folder)) return false;
  RemoveDirectory(path);  // once more, from outside it; a server that has removed it already refuses
  return true;
}
