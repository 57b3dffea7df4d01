/*
 * Compares the module's own build number with the one the update page gives and, if the operator
 * agrees, fetches a newer package over FTP, checks its signature and unpacks it into the module's
 * folder. Control runs from CheckForUpdate through LookForUpdate to DownloadUpdate, which can also
 * be called by itself, and on to FetchAndUnpack. They share g_bUpdatePending: no function here
 * clears it, so once it is true later calls neither ask nor download again. The signature has to
 * be checked before the unpacking, because that is the step that changes the folder.
 */
#include "update/update_check.h"

#include "framework/error.h"
#include "framework/file.h"
#include "framework/path.h"
#include "framework/scope.h"
#include "framework/text.h"
#include "media/util/module_files.h"
#include "resources/names.h"
#include "stores/ftp/ftp_session.h"
#include "update/package.h"
#include "update/reply.h"
#include "update/signature.h"
#include "update/unpack.h"
#include "update/update_settings.h"
#include "update/version.h"
#include "update/web_grab.h"

bool g_bUpdatePending = false;

namespace {

// Bounds the signature both when it is downloaded and when it is read back.
constexpr uint64_t kLargestSignature = 4096;

// Returns false so that a caller can show the reason and fail in one expression.
bool Refuse(const char* reason) {
  ShowMessage(nullptr, reason, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

// A file that arrives with another size than the listed one is left where it is.
bool FetchWhole(CZovFTPSession& server, const std::string& remotePath, const std::string& localPath, uint64_t limit) {
  const std::optional<CZovFTPFileInfo> listed = server.GetFileInfo(remotePath).file;
  // The listed size is held against the limit before any transfer and against the file on disk
  // afterwards. With a limit of 4096, a listed 5000 is turned down without a download, and a
  // listed 300 that arrives as 299 fails at the end.
  if (!listed || listed->size > limit || !server.GetFile(remotePath, localPath, listed->size)) return false;
  const std::optional<FileStatus> fetched = GetFileStatus(localPath);
  return fetched && fetched->size == listed->size;
}

bool HasValidSignature(CZovFTPSession& server, const UpdateSettings& settings, const std::string& packagePath) {
  // The signature has the package's name plus the same extension, on the server as on the disk.
  const TemporaryFile file(packagePath + fixed_path::kSignatureExtension);
  if (!FetchWhole(server, settings.package + fixed_path::kSignatureExtension, file.Path(), kLargestSignature))
    return false;
  // Read back from the disk, so that the check covers what arrived. A file that cannot be read
  // counts as not signed.
  const std::optional<Bytes> package = ReadWholeFile(packagePath, kLargestUpdateFile);
  const std::optional<Bytes> signature = ReadWholeFile(file.Path(), kLargestSignature);
  return package && signature && IsSignedBy(settings.publicKey, *package, *signature);
}

// Only Check Now reports a failed download; a check at start-up leaves the operator alone.
bool FetchAndUnpack(const UpdateSettings& settings, const std::string& folder, bool interactive) {
  CZovFTPSession server;
  server.SetConnection(settings.server, settings.user, settings.password);
  const std::string package = JoinPath(folder, fixed_path::kUpdatePackage);
  if (!FetchWhole(server, settings.package, package, kLargestUpdateFile)) {
    if (interactive && !server.WasCancelled()) ShowMessage(nullptr, "Failure downloading update");
    return false;
  }

  const ScopeExit deletePackage([&package] { DeleteFile(package.c_str()); });
  // A cancelled fetch of the signature ends without a message; a missing, oversized or wrong one
  // is reported even when the check is not interactive.
  if (!HasValidSignature(server, settings, package))
    return !server.WasCancelled() && Refuse("The update has no valid signature and was not unpacked");
  return UnpackUpdatePackage(package, folder) || Refuse("The update is incomplete and will not be applied");
}

// What an interactive check has to report, or null.
const char* LookForUpdate(bool interactive) {
  const std::optional<int> own = GetOwnBuildNumber(GetOwnVersionText().privateBuild);
  // Without a build number of its own the module has nothing to compare, and even an interactive
  // check ends silently.
  if (!own) return nullptr;
  const std::optional<std::string> reply = CQueryParam(ReadUpdateSettings().page, Format("build=%d", *own)).Send();
  if (!reply) return "Failure connecting to Internet for update information";
  const std::optional<int> latest = ParseUpdateReply(*reply);
  if (!latest) return "Invalid response from update server";
  // An equal build counts as up to date: with own build 120, a reply of 120 or 119 stops here and
  // 121 goes on to the download.
  if (*latest <= *own) return "Brindlecove is up to date";
  DownloadUpdate(interactive);
  return nullptr;
}

}  // namespace

void CheckForUpdate(bool interactive, bool atStartup) {
  if (!g_bUpdatePending) {
    const char* const report = LookForUpdate(interactive);
    if (report && interactive) ShowMessage(nullptr, report);
  }
  // Tested again because LookForUpdate may have set it just now.
  if (g_bUpdatePending && (interactive || atStartup))
    ShowMessage(nullptr, "Brindlecove update will be aplied the next time Tamso is started");
}

bool DownloadUpdate(bool interactive) {
  if (g_bUpdatePending) return true;
  const UpdateSettings settings = ReadUpdateSettings();
  // Without a key no package could be accepted, so the operator is not asked to fetch one.
  if (settings.publicKey.empty()) return Refuse("No key is set to verify the update with");
  constexpr char kQuestion[] = "A Newer Version Of The Brindlecove Is Available\n\nWould You Like to Download it ?";
  if (ShowMessage(nullptr, kQuestion, MB_YESNO) != IDYES) return false;
  const std::optional<std::string> folder = GetModuleFolder(false);
  if (folder && FetchAndUnpack(settings, *folder, interactive)) g_bUpdatePending = true;
  return g_bUpdatePending;
}
