#pragma once

#include <windows.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "stores/ftp/ftp_listing.h"
#include "stores/ftp/ftp_request.h"

using FtpHeaderBlock = std::array<uint8_t, kFtpHeaderSize>;

struct FtpFileLookup {
  bool listed = false;                  // whether the file's folder could be listed
  std::optional<CZovFTPFileInfo> file;  // nothing when the folder has no such entry
};

// Everything that is done with an FTP server or a graphics machine. No connection is kept: each operation, and each
// step of a folder's, logs in anew inside the modal transfer dialog, so messages are dispatched meanwhile.
//
// A failure is answered with false or nothing, and never shown. Remote paths have "/" between their components.
class CZovFTPSession {
 public:
  using Replies = std::vector<std::string>;
  enum class Query { kNo, kYes };  // whether a graphics machine is asked for numbers and descriptions too

  // The dialogs belong to the top-level window above `owner`; without one, to the thread's active window.
  explicit CZovFTPSession(HWND owner = nullptr) : m_owner(owner) {}

  void SetConnection(std::string host, std::string user, std::string password, bool graphicsMachine = false);
  // How long the server may keep us waiting at any one step.
  void SetSilenceLimit(std::chrono::milliseconds limit) { m_silenceLimit = limit; }
  bool IsGraphicsMachine() const { return m_graphicsMachine; }

  // The operator pressed Cancel or the browser was closed under the dialog, so there is no failure to report.
  // Every further operation fails at once, until the next SetConnection.
  bool WasCancelled() const { return m_cancelled; }

  // Runs commands that move no data, every one whatever the answer to the one before, and gives one reply for each.
  std::optional<Replies> RunCommands(std::vector<std::string> commands, const std::string& status);

  // Empty when the server names none. A folder of the form 1.2/ switches the graphics-machine mode on.
  std::optional<std::string> GetCurrentDirectory();
  bool ChangeDirectory(const std::string& folder);
  std::optional<CZovFTPResponse> ListFolder(const std::string& folder, Query query = Query::kNo);
  FtpFileLookup GetFileInfo(const std::string& path, Query query = Query::kNo);
  // The first bytes of each file, in the order of the names.
  std::optional<std::vector<FtpHeaderBlock>> GetDescriptions(const std::string& folder,
                                                             const std::vector<std::string>& names);

  // The size only drives the progress bar. A failed download leaves a former local file as it was.
  bool GetFile(const std::string& remotePath, const std::string& localPath, std::optional<uint64_t> size = {});
  // Fails for a remote name that is no plain local one, so prefer it to joining a listed name yourself.
  bool GetFileToFolder(const std::string& remotePath, const std::string& localFolder,
                       std::optional<uint64_t> size = {});
  // Into fixed_path::kOrrelanMessageStart.
  bool GetFileToTemp(const std::string& remotePath);
  bool PutFile(const std::string& remotePath, const std::string& localPath);
  bool PutFileToFolder(const std::string& localPath, const std::string& remoteFolder);

  // True also when the folder is there already.
  bool MakeDirectory(const std::string& path);
  bool DeleteFile(const std::string& path);
  bool RemoveDirectory(const std::string& path);
  bool RenameFile(const std::string& path, const std::string& newName);

  // Whole folders. The first failure stops the work; what was done by then stays.
  // The remote folder must end in a separator.
  bool GetFolder(const std::string& remoteFolder, const std::string& localParent);
  bool PutFolder(const std::string& localFolder, const std::string& remoteParent);
  // A Cancel on the destination's side shows in this session's WasCancelled too.
  bool CopyFolder(const std::string& sourceFolder, const std::string& destinationParent, CZovFTPSession& destination);
  // Given a link, deletes the link alone.
  bool DeleteFolder(const std::string& path);

 private:
  std::optional<Replies> Run(FtpRequest request);
  std::optional<CZovFTPResponse> List(const std::string& folder, const std::string& status);
  void QueryFiles(const std::string& path, Query query, CZovFTPResponse& records);
  std::optional<std::string> Receive(FtpRequest request);
  bool Remove(const std::string& path, const std::string& verb, const std::string& status);

  std::optional<CZovFTPResponse> ListForWalk(const std::string& folder, int depth);
  bool LeadsToFolder(const CZovFTPFileInfo& record, const std::string& path);
  bool GetTree(const std::string& remoteFolder, const std::string& localFolder, int depth);
  bool PutTree(const std::string& localFolder, const std::string& remoteFolder, int depth);
  bool CopyTree(const std::string& source, const std::string& target, CZovFTPSession& destination, int depth);
  bool CopyOneFile(const std::string& source, const std::string& target, uint64_t size, CZovFTPSession& destination);
  bool DeleteTree(const std::string& folder, int depth);
  bool DeleteEntry(const std::string& folder, const CZovFTPFileInfo& record, int depth);

  HWND m_owner;
  FtpAccount m_account;
  std::chrono::milliseconds m_silenceLimit = std::chrono::seconds(30);
  bool m_graphicsMachine = false;
  bool m_cancelled = false;
};
