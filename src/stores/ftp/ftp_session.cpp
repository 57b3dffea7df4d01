#include "stores/ftp/ftp_session.h"

#include <algorithm>
#include <ctime>

#include "framework/path.h"
#include "framework/text.h"
#include "resources/names.h"
#include "stores/ftp/remote_path.h"
#include "stores/ftp/socket_dialog.h"

namespace {

constexpr size_t kLongestListing = 16 << 20;
constexpr uint64_t kMessageStartSize = 340;

FtpRequest InFolder(const std::string& folder, std::vector<std::string> commands, std::string status) {
  commands.insert(commands.begin(), PrepareFolderPath(folder));
  return {.status = std::move(status), .commands = std::move(commands), .beginsWithFolder = true};
}

bool AllAccepted(const std::optional<CZovFTPSession::Replies>& replies) { return replies && CheckReplies(*replies); }

// For the data connection's thread, which may outlive the session. The draft must be closed once the session is over,
// so that it can take its name; a thread that is stuck in it keeps it, and the draft is left.
std::shared_ptr<CFile> SharedCopyOf(const CFile& file) {
  HANDLE copy = nullptr;
  const HANDLE process = GetCurrentProcess();
  if (!DuplicateHandle(process, file.Handle(), process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) return nullptr;
  return std::make_shared<CFile>(UniqueHandle(copy));
}

// The root is nothing but its separator, and keeps it.
std::string WithoutSeparator(const std::string& folder) {
  return folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
}

}  // namespace

void CZovFTPSession::SetConnection(std::string host, std::string user, std::string password, bool graphicsMachine) {
  m_account = {std::move(host), std::move(user), std::move(password)};
  m_graphicsMachine = graphicsMachine;
  m_cancelled = false;
}

std::optional<CZovFTPSession::Replies> CZovFTPSession::Run(FtpRequest request) {
  if (m_owner && !IsWindow(m_owner)) m_cancelled = true;
  if (m_cancelled) return std::nullopt;
  CZOVSocketDialog dialog(m_owner, m_account, std::move(request), m_silenceLimit);
  if (dialog.DoModal() == IDOK) return dialog.Replies();
  m_cancelled = !dialog.HasFailed();
  return std::nullopt;
}

std::optional<std::string> CZovFTPSession::Receive(FtpRequest request) {
  const auto data = std::make_shared<std::string>();
  request.sink = [data](ByteSpan bytes) { return data->append(AsText(bytes)).size() <= kLongestListing; };
  if (!Run(std::move(request))) return std::nullopt;
  return std::move(*data);
}

std::optional<CZovFTPSession::Replies> CZovFTPSession::RunCommands(std::vector<std::string> commands,
                                                                   const std::string& status) {
  return Run({.status = status, .commands = std::move(commands)});
}

std::optional<std::string> CZovFTPSession::GetCurrentDirectory() {
  const std::optional<Replies> replies = RunCommands({"PWD"}, "Getting current directory...");
  if (!replies) return std::nullopt;
  const std::string folder = QuotedPath(replies->front());
  if (IsMachineFolder(folder)) m_graphicsMachine = true;
  return folder;
}

bool CZovFTPSession::ChangeDirectory(const std::string& folder) {
  return Run(InFolder(folder, {}, "Change directory to:\r\n" + folder)).has_value();
}

std::optional<CZovFTPResponse> CZovFTPSession::List(const std::string& folder, const std::string& status) {
  FtpRequest request = InFolder(folder, {"LIST"}, status);
  request.isListing = true;
  const int depth = m_graphicsMachine ? PathDepth(request.commands.front()) : 0;
  const std::optional<std::string> listing = Receive(std::move(request));
  return listing ? ParseListReply(*listing, depth, _time64(nullptr)) : std::nullopt;
}

void CZovFTPSession::QueryFiles(const std::string& path, Query query, CZovFTPResponse& records) {
  if (query == Query::kNo || !m_graphicsMachine) return;
  const std::string command = FileQueryCommand(ParseHostAddress(m_account.host), path);
  if (const auto answer = Receive({.status = "Getting File Info...", .commands = {command}}))
    ParseFileQueryReply(*answer, records);
}

std::optional<CZovFTPResponse> CZovFTPSession::ListFolder(const std::string& folder, Query query) {
  std::optional<CZovFTPResponse> records = List(AsRemoteFolder(folder), "Getting folder:\r\n" + folder);
  if (records) QueryFiles(AsRemoteFolder(folder), query, *records);
  return records;
}

FtpFileLookup CZovFTPSession::GetFileInfo(const std::string& path, Query query) {
  const std::optional<RemotePath> file = SplitRemotePath(path);
  std::optional<CZovFTPResponse> records =
      file ? List(file->folder, "Getting file info:\r\n" + file->name) : std::nullopt;
  if (!records) return {};
  QueryFiles(path, query, *records);
  // Where a server keeps both News and NEWS, the one that was asked for is meant.
  auto found = std::ranges::find(*records, file->name, &CZovFTPFileInfo::name);
  if (found == records->end())
    found = std::ranges::find_if(*records, [&](const auto& record) { return EqualsNoCase(record.name, file->name); });
  return {true, found == records->end() ? std::nullopt : std::optional(*found)};
}

std::optional<std::vector<FtpHeaderBlock>> CZovFTPSession::GetDescriptions(const std::string& folder,
                                                                           const std::vector<std::string>& names) {
  FtpRequest request = InFolder(folder, {}, "Getting descriptions...");
  for (const std::string& name : names) request.commands.push_back("RETR " + name);
  request.descriptionsMode = true;
  request.expectedSize = kFtpHeaderSize;
  const std::optional<std::string> data = Receive(std::move(request));
  if (!data || data->size() != names.size() * kFtpHeaderSize) return std::nullopt;

  std::vector<FtpHeaderBlock> blocks(names.size());
  ByteReader reader(AsBytes(*data));
  for (FtpHeaderBlock& block : blocks) std::ranges::copy(reader.Take(block.size()), block.begin());
  return blocks;
}

bool CZovFTPSession::GetFile(const std::string& remotePath, const std::string& localPath,
                             std::optional<uint64_t> size) {
  const std::optional<RemotePath> remote = SplitRemotePath(remotePath);
  if (!remote || !IsPlainFileName(GetFileNameExt(localPath))) return false;
  FtpRequest request = InFolder(remote->folder, {"RETR " + remote->name}, "Getting file:\r\n" + remotePath);
  request.expectedSize = size;
  const auto download = [&](CFile& file) {
    const std::shared_ptr<CFile> target = SharedCopyOf(file);
    if (!target) return false;
    request.sink = [target](ByteSpan bytes) { return target->Write(bytes); };
    return Run(std::exchange(request, {})).has_value();
  };
  // After a power cut a new file can be fetched again; one that it replaced cannot.
  return ReplaceFileWith(localPath, download, PathExists(localPath) ? Durability::kOnDisk : Durability::kCached);
}

bool CZovFTPSession::GetFileToFolder(const std::string& remotePath, const std::string& localFolder,
                                     std::optional<uint64_t> size) {
  const std::optional<RemotePath> remote = SplitRemotePath(remotePath);
  return remote && IsPlainFileName(remote->name) && GetFile(remotePath, JoinPath(localFolder, remote->name), size);
}

bool CZovFTPSession::GetFileToTemp(const std::string& remotePath) {
  return GetFile(remotePath, fixed_path::kOrrelanMessageStart, kMessageStartSize);
}

bool CZovFTPSession::PutFile(const std::string& remotePath, const std::string& localPath) {
  const std::optional<RemotePath> remote = SplitRemotePath(remotePath);
  std::optional<CFile> file = CFile::Open(localPath);
  if (!remote || !file) return false;
  FtpRequest request = InFolder(remote->folder, {"STOR " + remote->name}, "Putting file:\r\n" + remotePath);
  request.expectedSize = file->Size();
  request.source = std::make_shared<CFile>(std::move(*file));
  return Run(std::move(request)).has_value();
}

bool CZovFTPSession::PutFileToFolder(const std::string& localPath, const std::string& remoteFolder) {
  return PutFile(AsRemoteFolder(remoteFolder) + GetFileNameExt(localPath), localPath);
}

// Servers refuse an existing folder with the same code as a forbidden one, so we look.
bool CZovFTPSession::MakeDirectory(const std::string& path) {
  const std::optional<RemotePath> folder = SplitRemotePath(path);
  if (!folder) return false;
  const auto replies = Run(InFolder(folder->folder, {"MKD " + folder->name}, "Create directory:\r\n" + path));
  return replies && (CheckReplies(*replies) || ChangeDirectory(path));
}

bool CZovFTPSession::Remove(const std::string& path, const std::string& verb, const std::string& status) {
  const std::optional<RemotePath> entry = SplitRemotePath(path);
  return entry &&
         AllAccepted(Run(InFolder(WithoutSeparator(entry->folder), {verb + ' ' + entry->name}, status + entry->name)));
}

bool CZovFTPSession::DeleteFile(const std::string& path) { return Remove(path, "DELE", "Remove file: "); }

bool CZovFTPSession::RemoveDirectory(const std::string& path) {
  return Remove(path, m_graphicsMachine ? "DELE" : "RMD", "Remove folder: ");
}

bool CZovFTPSession::RenameFile(const std::string& path, const std::string& newName) {
  const std::optional<RemotePath> entry = SplitRemotePath(path);
  if (!entry) return false;
  const std::string status = "Renaming file: " + entry->name + " to " + newName + " \r\n";
  return AllAccepted(Run(InFolder(entry->folder, {"RNFR " + entry->name, "RNTO " + newName}, status)));
}
