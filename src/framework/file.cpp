#include "framework/file.h"

#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

#include "framework/ansi.h"
#include "framework/path.h"
#include "framework/text.h"

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;
constexpr size_t kLargestTransfer = 16 << 20;  // network drives refuse much more in one call
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

uint64_t Join(DWORD high, DWORD low) { return uint64_t{high} << 32 | low; }

template <class Record>
FileStatus StatusOf(const Record& record) {
  return {record.dwFileAttributes, Join(record.nFileSizeHigh, record.nFileSizeLow), record.ftCreationTime,
          record.ftLastAccessTime, record.ftLastWriteTime};
}

UniqueHandle OpenHandle(const std::string& path, DWORD access, DWORD sharing, DWORD creation) {
  return UniqueHandle(
      NullIfInvalid(CreateFile(path.c_str(), access, sharing, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr)));
}

// A file cannot be replaced or deleted while anyone reads it, and our thumbnail worker or a virus scanner may be doing
// just that for a moment.
constexpr int kTries = 10;
constexpr DWORD kPause = 20;

bool IsInUse(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION; }

// If whoever we waited for was saving, that save stays.
bool MoveOver(const std::string& draft, const std::string& path, Durability durability,
              const std::optional<FileStatus>& former) {
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | (durability == Durability::kOnDisk ? MOVEFILE_WRITE_THROUGH : 0);
  for (int tries = 1; !MoveFileEx(draft.c_str(), path.c_str(), flags); ++tries) {
    const DWORD error = GetLastError();
    if (tries == kTries || !IsInUse(error)) return false;
    Sleep(kPause);
    if (WasWrittenSince(path, former)) return false;
  }
  return true;
}

// A draft is named after the file that it replaces, so that the next replace of that file finds what a killed writer
// left. Its writer holds it open from its creation to its rename, so a draft that nobody has open is a dead one.
constexpr int kDraftSlots = 8;  // writers of one file at the same moment

uint32_t NameKey(const std::string& name) {
  uint32_t key = 2166136261;
  for (const unsigned char c : FoldCase(name)) key = (key ^ c) * 16777619;
  return key;
}

std::string DraftName(const std::string& path, int slot) {
  return GetFolderPart(path) + Format("~bc%08x-%d.tmp", NameKey(GetFileNameExt(path)), slot);
}

std::string DraftPattern(const std::string& path) {
  return GetFolderPart(path) + Format("~bc%08x-*.tmp", NameKey(GetFileNameExt(path)));
}

// One listing, since under Wine each name that is not there costs a read of the whole folder, as many drafts' names
// would cost as many reads.
std::vector<std::string> DraftsLyingBeside(const std::string& path) {
  std::vector<std::string> names;
  for (CFileFind find(DraftPattern(path)); const auto entry = find.Next();) names.push_back(FoldCase(entry->name));
  return names;
}

// Opening without sharing fails while anyone has the draft open, and closing it then deletes it.
void ClearIfDead(const std::string& draft) {
  const UniqueHandle deleteOnClose(
      NullIfInvalid(CreateFile(draft.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr)));
}

// Held open with every sharing, since our own rename opens it too, and so may a library that writes it by its name.
// Only an opener that allows no sharing, such as ClearIfDead, is refused.
class Draft {
 public:
  // A library is given a draft that we only read, since one that denies writing to others is common.
  // A draft that appears after the listing has a writer, and would stay anyway.
  Draft(const std::string& path, DWORD access) {
    const std::vector<std::string> lying = DraftsLyingBeside(path);
    for (int slot = 0; slot < kDraftSlots; ++slot) {
      const std::string name = DraftName(path, slot);
      if (std::ranges::find(lying, FoldCase(GetFileNameExt(name))) != lying.end()) ClearIfDead(name);
      if (!m_file.Handle()) Create(name, access);
    }
  }
  Draft(const Draft&) = delete;
  Draft& operator=(const Draft&) = delete;
  ~Draft() {
    if (m_file.Handle() && !m_renamed) DeleteFile(m_path.c_str());
  }

  bool Ok() const { return m_file.Handle(); }
  const std::string& Path() const { return m_path; }
  CFile& File() { return m_file; }

  // Fails while a library still has the draft open for writing. The former handle holds the draft until then.
  bool ReopenForWriting() {
    CFile file(OpenHandle(m_path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING));
    if (!file.Handle()) return false;
    m_file = std::move(file);
    return true;
  }
  void PassOn(const std::optional<FileStatus>& former) {
    if (!former) return;
    SetFileTime(m_file.Handle(), &former->created, nullptr, nullptr);
    SetFileAttributes(m_path.c_str(), former->attributes | FILE_ATTRIBUTE_ARCHIVE);
  }
  bool TakeNameOf(const std::string& path, Durability durability, const std::optional<FileStatus>& former) {
    m_renamed = MoveOver(m_path, path, durability, former);
    return m_renamed;
  }

 private:
  void Create(const std::string& name, DWORD access) {
    m_file = CFile(OpenHandle(name, access, kShareAll, CREATE_NEW));
    if (m_file.Handle()) m_path = name;
  }

  std::string m_path;
  CFile m_file{nullptr};
  bool m_renamed = false;
};

// `write` fills the draft and leaves it open for writing.
bool Replace(const std::string& path, Durability durability, DWORD access, const std::function<bool(Draft&)>& write) {
  const std::optional<FileStatus> former = GetFileStatus(path);
  if (former && (former->attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) return false;

  Draft draft(path, access);
  if (!draft.Ok() || !write(draft)) return false;
  draft.PassOn(former);
  return (durability == Durability::kCached || draft.File().Flush()) && draft.TakeNameOf(path, durability, former);
}

// A draft that this thread has handed to a library and not yet taken back, innermost first. A library that replaces
// one of them by its name in turn writes it where it lies: a rename over a draft that we hold would fail, and a draft
// of a draft is named after no file that a later replace clears.
class LentDraft {
 public:
  explicit LentDraft(const std::string& path) : m_path(path), m_outer(std::exchange(s_innermost, this)) {}
  LentDraft(const LentDraft&) = delete;
  LentDraft& operator=(const LentDraft&) = delete;
  ~LentDraft() { s_innermost = m_outer; }

  static bool Includes(const std::string& path) {
    for (const LentDraft* draft = s_innermost; draft; draft = draft->m_outer)
      if (IsSameFile(path, draft->m_path)) return true;
    return false;
  }

 private:
  static thread_local inline const LentDraft* s_innermost = nullptr;

  const std::string& m_path;
  const LentDraft* const m_outer;
};

bool Lend(const std::string& draft, const std::function<bool(const std::string& draft)>& write) {
  const LentDraft lent(draft);
  return write(draft);
}

}  // namespace

int64_t ToUnixTime(FILETIME time) {
  return static_cast<int64_t>(Join(time.dwHighDateTime, time.dwLowDateTime) / kTicksPerSecond) - kSecondsFrom1601To1970;
}

FILETIME ToFileTime(int64_t time) {
  const uint64_t ticks = static_cast<uint64_t>(time + kSecondsFrom1601To1970) * kTicksPerSecond;
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

std::string FormatLocalTime(int64_t time, const char* format) {
  const __time64_t seconds = time;
  const tm* const local = _localtime64(&seconds);  // the run-time library keeps one record for each thread
  char text[64];
  return {text, local ? std::strftime(text, sizeof text, format, local) : 0};
}

std::optional<FileStatus> GetFileStatus(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesEx(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return StatusOf(data);
}

std::optional<FileIdentity> GetFileIdentity(const std::string& path) {
  // Only this flag opens a folder.
  const UniqueHandle handle(NullIfInvalid(
      CreateFile(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
  BY_HANDLE_FILE_INFORMATION info;
  if (!handle || !GetFileInformationByHandle(handle.get(), &info)) return std::nullopt;
  return FileIdentity(info.dwVolumeSerialNumber, Join(info.nFileIndexHigh, info.nFileIndexLow));
}

bool IsSameFile(const std::string& a, const std::string& b) {
  const auto identity = GetFileIdentity(a);
  return identity && identity == GetFileIdentity(b);
}

bool WasWrittenSince(const std::string& path, const std::optional<FileStatus>& former) {
  const std::optional<FileStatus> now = GetFileStatus(path);
  return now && (!former || now->size != former->size || CompareFileTime(&now->modified, &former->modified) != 0);
}

bool SetFileTimes(const std::string& path, const FileStatus& status) {
  const UniqueHandle file = OpenHandle(path, GENERIC_WRITE, kShareAll, OPEN_EXISTING);
  return file && SetFileTime(file.get(), &status.created, &status.accessed, &status.modified);
}

CFileFind::CFileFind(const std::string& pattern)
    : m_search(NullIfInvalid(FindFirstFile(pattern.c_str(), &m_found))),
      m_ok(m_search || GetLastError() == ERROR_FILE_NOT_FOUND) {}

std::optional<FolderEntry> CFileFind::Next() {
  while (m_search) {
    FolderEntry entry{m_found.cFileName, StatusOf(m_found)};
    if (!FindNextFile(m_search.get(), &m_found)) m_search.reset();
    if (entry.name != "." && entry.name != "..") return entry;
  }
  return std::nullopt;
}

std::optional<CFile> CFile::Open(const std::string& path, Mode mode) {
  UniqueHandle handle = mode == Mode::kRead ? OpenHandle(path, GENERIC_READ, kShareAll, OPEN_EXISTING)
                                            : OpenHandle(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                                         mode == Mode::kCreate ? CREATE_ALWAYS : OPEN_EXISTING);
  if (!handle) return std::nullopt;
  return CFile(std::move(handle));
}

uint64_t CFile::Size() const {
  // A failure must not pass for an empty file, which a writer would then start at the beginning.
  LARGE_INTEGER size{};
  return GetFileSizeEx(Handle(), &size) ? size.QuadPart : UINT64_MAX;
}

bool CFile::ReadAt(uint64_t offset, std::span<uint8_t> buffer) {
  while (!buffer.empty()) {
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(offset);
    place.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    const auto wanted = static_cast<DWORD>(std::min(buffer.size(), kLargestTransfer));
    if (!ReadFile(Handle(), buffer.data(), wanted, &read, &place) || read == 0) return false;
    buffer = buffer.subspan(read);
    offset += read;
  }
  return true;
}

std::optional<size_t> CFile::Read(std::span<uint8_t> buffer) {
  DWORD read = 0;
  const auto wanted = static_cast<DWORD>(std::min(buffer.size(), kLargestTransfer));
  if (!ReadFile(Handle(), buffer.data(), wanted, &read, nullptr)) return std::nullopt;
  return read;
}

bool CFile::Write(ByteSpan bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto wanted = static_cast<DWORD>(std::min(bytes.size(), kLargestTransfer));
    if (!WriteFile(Handle(), bytes.data(), wanted, &written, nullptr) || written == 0) return false;
    bytes = bytes.subspan(written);
  }
  return true;
}

bool CFile::Seek(uint64_t offset) {
  return SetFilePointerEx(Handle(), {.QuadPart = static_cast<LONGLONG>(offset)}, nullptr, FILE_BEGIN);
}

bool CFile::SetLength(uint64_t length) { return Seek(length) && SetEndOfFile(Handle()); }

bool CFile::Flush() { return FlushFileBuffers(Handle()); }

std::optional<Bytes> ReadWholeFile(const std::string& path, uint64_t limit) {
  std::optional<CFile> file = CFile::Open(path);
  if (!file) return std::nullopt;
  const uint64_t size = file->Size();
  return size <= limit ? file->ReadBlock(0, size) : std::nullopt;
}

bool ReplaceFileWith(const std::string& path, const std::function<bool(CFile&)>& write, Durability durability) {
  return Replace(path, durability, GENERIC_READ | GENERIC_WRITE, [&](Draft& draft) { return write(draft.File()); });
}

bool ReplaceFileByName(const std::string& path, const std::function<bool(const std::string& draft)>& write) {
  if (LentDraft::Includes(path)) return write(path);
  return Replace(path, Durability::kOnDisk, GENERIC_READ,
                 [&](Draft& draft) { return Lend(draft.Path(), write) && draft.ReopenForWriting(); });
}

bool ReplaceFileWith(const std::string& path, ByteSpan contents, Durability durability) {
  return ReplaceFileWith(
      path, [contents](CFile& file) { return file.Write(contents); }, durability);
}

bool EnsureFileGone(const std::string& path) {
  const std::optional<FileStatus> status = GetFileStatus(path);
  if (!status) return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
  if (status->attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return false;
  for (int tries = 1; !DeleteFile(path.c_str()); ++tries) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return true;
    if (tries == kTries || !IsInUse(error)) return false;
    Sleep(kPause);
  }
  return true;
}

bool IsDraftName(std::string_view path) { return GetFileNameExt(path).starts_with("~bc") && path.ends_with(".tmp"); }

TemporaryFile::TemporaryFile(std::string path)
    : m_path(std::move(path)), m_ours(DeleteFile(m_path.c_str()) || !PathExists(m_path)) {}

ClaimedScratchFile::ClaimedScratchFile(const Names& names) {
  constexpr int kMostClaims = 64;
  for (int number = 0; number < kMostClaims; ++number) {
    UniqueHandle claim(CreateMutex(nullptr, FALSE, Format(names.claimFormat, number).c_str()));
    if (!claim || GetLastError() == ERROR_ALREADY_EXISTS) continue;
    m_claim = std::move(claim);
    m_file.emplace(number == 0 ? std::string(names.first) : Format(names.spareFormat, number));
    return;
  }
}
