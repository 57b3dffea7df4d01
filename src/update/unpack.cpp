#include "update/unpack.h"

#include <ranges>
#include <unordered_map>

#include "framework/ansi.h"
#include "framework/error.h"
#include "framework/file.h"
#include "framework/path.h"
#include "framework/text.h"
#include "update/package.h"

namespace {

using Failure = InstallOutcome::Failure;

// A virus scanner may hold a new program for a moment after it was written.
constexpr int kTries = 10;
constexpr DWORD kPause = 20;

bool IsInUse(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION; }

// An unused name in the folder, held by an empty file.
std::optional<std::string> ClaimName(const std::string& folder) {
  char path[MAX_PATH];
  if (!GetTempFileName(folder.c_str(), "~up", 0, path)) return std::nullopt;
  return path;
}

// A file that someone still has open goes when the system restarts, if we have the right to ask for that.
void Discard(const std::string& path) {
  if (!EnsureFileGone(path)) MoveFileEx(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

// A former file passes on its creation time and attributes, as it would to a replacement of the usual kind.
bool WriteDraft(const std::string& path, ByteSpan contents, const std::optional<FileStatus>& former) {
  std::optional<CFile> file = CFile::Open(path, CFile::Mode::kCreate);
  if (!file || !file->Write(contents) || !file->Flush()) return false;
  if (former) {
    SetFileTime(file->Handle(), &former->created, nullptr, nullptr);
    SetFileAttributes(path.c_str(), former->attributes | FILE_ATTRIBUTE_ARCHIVE);
  }
  return true;
}

// The file that a name gives: the system drops the dots and spaces that end it, and compares without case.
std::string FileKey(const std::string& name) { return FoldCase(TrimRight(name, ". ")); }

// By the file that each names. Entries without a name have none.
std::unordered_map<std::string, size_t> LastEntryOfEachFile(const std::vector<PackageEntry>& entries) {
  std::unordered_map<std::string, size_t> last;
  for (size_t index = 0; index < entries.size(); ++index)
    if (entries[index].name) last.insert_or_assign(FileKey(*entries[index].name), index);
  return last;
}

// One file of the package on its way into the folder, with the two names beside it that it passes through.
struct Placement {
  std::string name;
  std::string target;
  std::string draft;          // holds the new file until it takes the target's name
  bool draftIsOurs = false;   // whether the draft's name still holds a file of ours
  std::string formerPath;     // holds the former file, if there is one, until the new build is complete
  bool formerIsOurs = false;  // whether that name still holds a file of ours: the empty claim or the former file
  bool formerAside = false;
  bool placed = false;
};

class CInstallation {
 public:
  CInstallation(std::string folder, const FileMover& move) : m_folder(std::move(folder)), m_move(move) {}
  CInstallation(const CInstallation&) = delete;
  CInstallation& operator=(const CInstallation&) = delete;
  ~CInstallation() {
    GuardQuietly([this] { Clear(); });
  }

  // Writes every file of the package beside its target. The folder's own files are not touched. Every entry must
  // unpack, but of two that name one file only the later one is written.
  InstallOutcome Stage(const std::vector<PackageEntry>& entries) {
    const std::unordered_map<std::string, size_t> last = LastEntryOfEachFile(entries);
    for (size_t index = 0; index < entries.size(); ++index) {
      const PackageEntry& entry = entries[index];
      const std::optional<Bytes> file = UnpackEntry(entry);
      if (!file) return {Failure::kDamaged, entry.name.value_or("")};
      if (last.at(FileKey(*entry.name)) != index) continue;
      if (!StageOne(*entry.name, *file)) return {Failure::kCannotWrite, *entry.name};
    }
    return {};
  }

  // Gives every staged file its target's name, or else puts back every former file that it can.
  InstallOutcome Commit() {
    for (Placement& placement : m_placements) {
      if (!Place(placement)) {
        InstallOutcome outcome{Failure::kCannotWrite, placement.name};
        RollBack(outcome.stranded);
        return outcome;
      }
    }
    m_committed = true;
    return {};
  }

 private:
  bool StageOne(const std::string& name, ByteSpan contents) {
    Placement& placement = m_placements.emplace_back(Placement{.name = name, .target = JoinPath(m_folder, name)});
    const std::optional<FileStatus> former = GetFileStatus(placement.target);
    // As with any replacement, a read-only file stays.
    if (former && (former->attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) return false;
    if (!Claim(placement.draft, placement.draftIsOurs)) return false;
    if (former && !Claim(placement.formerPath, placement.formerIsOurs)) return false;
    return WriteDraft(placement.draft, contents, former);
  }

  bool Claim(std::string& path, bool& ours) {
    const std::optional<std::string> claimed = ClaimName(m_folder);
    if (!claimed) return false;
    path = *claimed;
    ours = true;
    return true;
  }

  // Onto a name that we hold with a file of our own.
  bool MoveOntoOurs(const std::string& from, const std::string& to) const { return m_move(from, to, true); }
  // Onto a name that nothing may hold.
  bool MoveOntoFree(const std::string& from, const std::string& to) const { return m_move(from, to, false); }

  bool Place(Placement& placement) const {
    if (placement.formerIsOurs) {
      if (!MoveOntoOurs(placement.target, placement.formerPath)) return false;
      placement.formerAside = true;
    }
    if (!MoveOntoFree(placement.draft, placement.target)) return false;
    placement.draftIsOurs = false;
    placement.placed = true;
    return true;
  }

  // Newest first: the moves undone in the reverse of their order.
  void RollBack(std::vector<InstallOutcome::Stranded>& stranded) {
    for (Placement& placement : std::views::reverse(m_placements))
      if (!Undo(placement)) stranded.push_back({placement.name, placement.formerAside ? placement.formerPath : ""});
  }

  bool Undo(Placement& placement) const {
    if (placement.formerAside) {
      // Onto the new file, if it was placed; the former name is then free again.
      const bool back = placement.placed ? MoveOntoOurs(placement.formerPath, placement.target)
                                         : MoveOntoFree(placement.formerPath, placement.target);
      if (!back) return false;
      placement.formerAside = placement.formerIsOurs = placement.placed = false;
    } else if (placement.placed) {
      // Back under the draft's name, which the clearing then deletes.
      if (!MoveOntoFree(placement.target, placement.draft)) return false;
      placement.draftIsOurs = true;
      placement.placed = false;
    }
    return true;
  }

  // Deletes what is ours and no longer needed. A former file that could not be put back stays where it is.
  void Clear() {
    for (const Placement& placement : m_placements) {
      if (placement.draftIsOurs) Discard(placement.draft);
      if (placement.formerIsOurs && (m_committed || !placement.formerAside)) Discard(placement.formerPath);
    }
  }

  std::string m_folder;
  const FileMover& m_move;
  std::vector<Placement> m_placements;
  bool m_committed = false;
};

}  // namespace

bool MoveFileWaiting(const std::string& from, const std::string& to, bool replace) {
  const DWORD flags = (replace ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH;
  for (int tries = 1; !MoveFileEx(from.c_str(), to.c_str(), flags); ++tries) {
    if (tries == kTries || !IsInUse(GetLastError())) return false;
    Sleep(kPause);
  }
  return true;
}

InstallOutcome InstallPackage(const std::string& path, const std::string& folder, const FileMover& move) {
  const std::optional<Bytes> package = ReadWholeFile(path, kLargestUpdateFile);
  if (!package) return {Failure::kUnreadable};
  const std::optional<std::vector<PackageEntry>> entries = ReadPackageEntries(*package);
  if (!entries) return {Failure::kDamaged};
  if (entries->empty()) return {Failure::kUnreadable};

  CInstallation installation(folder, move);
  if (InstallOutcome staged = installation.Stage(*entries); !staged.Installed()) return staged;
  return installation.Commit();
}

bool UnpackUpdatePackage(const std::string& path, const std::string& folder) {
  const InstallOutcome outcome = InstallPackage(path, folder);
  if (outcome.failure == Failure::kDamaged) ShowMessage(nullptr, "Failure unpacking file");
  if (outcome.failure == Failure::kCannotWrite)
    ShowMessage(nullptr, "Error writing " + outcome.entry, MB_OK | MB_ICONEXCLAMATION);
  for (const InstallOutcome::Stranded& file : outcome.stranded) {
    const std::string text = file.formerPath.empty()
                                 ? "Error removing " + file.name
                                 : Format("Error restoring %s from %s", file.name.c_str(), file.formerPath.c_str());
    ShowMessage(nullptr, text, MB_OK | MB_ICONEXCLAMATION);
  }
  return outcome.Installed();
}
