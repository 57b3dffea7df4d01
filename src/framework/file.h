#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/bytes.h"
#include "framework/handle.h"

// Times are seconds since 1970, UTC.
int64_t ToUnixTime(FILETIME time);
FILETIME ToFileTime(int64_t time);
// The local time in a format of strftime's; empty for a time that the calendar cannot hold.
std::string FormatLocalTime(int64_t time, const char* format);

struct FileStatus {
  DWORD attributes = 0;
  uint64_t size = 0;
  FILETIME created{};
  FILETIME accessed{};
  FILETIME modified{};

  bool IsFolder() const { return attributes & FILE_ATTRIBUTE_DIRECTORY; }
  bool IsLink() const { return attributes & FILE_ATTRIBUTE_REPARSE_POINT; }
};

std::optional<FileStatus> GetFileStatus(const std::string& path);
inline bool PathExists(const std::string& path) { return GetFileStatus(path).has_value(); }
// The volume and the index of an existing file or folder: the same for every path that leads to it.
using FileIdentity = std::pair<DWORD, uint64_t>;
std::optional<FileIdentity> GetFileIdentity(const std::string& path);
// Whether both lead to one existing file, however they are spelt.
bool IsSameFile(const std::string& a, const std::string& b);
// Whether the file has come into being, or been written, since it had that status.
bool WasWrittenSince(const std::string& path, const std::optional<FileStatus>& former);
// Sets the three times of the status.
bool SetFileTimes(const std::string& path, const FileStatus& status);

struct FolderEntry {
  std::string name;
  FileStatus status;
};

// Walks the entries that match a pattern such as C:\Show\*.tms, in the file system's order and without "." and "..".
class CFileFind {
 public:
  explicit CFileFind(const std::string& pattern);

  // Whether the folder could be searched; a search without a match counts as one that could.
  bool Ok() const { return m_ok; }
  std::optional<FolderEntry> Next();

 private:
  WIN32_FIND_DATA m_found{};
  Unique<HANDLE, FindClose> m_search;
  bool m_ok;
};

class CFile final : public ByteSource {
 public:
  enum class Mode {
    kRead,    // an existing file, which others may go on writing, renaming and deleting
    kUpdate,  // an existing file, to read and write; others may only read it
    kCreate,  // a new or emptied file, to read and write
  };

  static std::optional<CFile> Open(const std::string& path, Mode mode = Mode::kRead);
  explicit CFile(UniqueHandle handle) : m_handle(std::move(handle)) {}

  HANDLE Handle() const { return m_handle.get(); }
  uint64_t Size() const override;
  // Leaves the position behind the bytes read.
  bool ReadAt(uint64_t offset, std::span<uint8_t> buffer) override;

  // The number of bytes read, which is 0 at the end of the file.
  std::optional<size_t> Read(std::span<uint8_t> buffer);
  bool Write(ByteSpan bytes);
  bool Seek(uint64_t offset);
  bool SetLength(uint64_t length);
  bool Flush();

 private:
  UniqueHandle m_handle;
};

// Nothing for a file that is larger than the limit.
std::optional<Bytes> ReadWholeFile(const std::string& path, uint64_t limit);

enum class Durability {
  kOnDisk,  // the operator's data, which must survive a power cut
  kCached,  // what can be made again
};

// The one way to replace or create a file: the new contents are written beside it and take its name in one step, so no
// failure or kill leaves half a file. A former file passes on its creation time and attributes; a read-only one stays.
// Whoever has the file open must have closed it by the time `write` returns. The draft's name, ~bc*.tmp, comes from the
// file's, so a draft that a killed writer left is deleted by the next replace of that file; one being written is not.
bool ReplaceFileWith(const std::string& path, const std::function<bool(CFile&)>& write,
                     Durability durability = Durability::kOnDisk);
bool ReplaceFileWith(const std::string& path, ByteSpan contents, Durability durability = Durability::kOnDisk);
// The same for a library that insists on creating the file itself. The draft that it is given already exists. Should
// `write` replace that draft by its name in turn, the inner replace writes it in place, and only the outer one makes it
// whole or deletes it.
bool ReplaceFileByName(const std::string& path, const std::function<bool(const std::string& draft)>& write);
// True when the file is gone, or was never there. A read-only file stays, and so does one that others keep open.
bool EnsureFileGone(const std::string& path);
// Whether the name is one under which ReplaceFileWith writes the new contents.
bool IsDraftName(std::string_view path);

// Owns a scratch file by its name: a leftover is deleted first, and the file is deleted again at the end.
class [[nodiscard]] TemporaryFile {
 public:
  explicit TemporaryFile(std::string path);
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() { DeleteFile(m_path.c_str()); }

  const std::string& Path() const { return m_path; }
  // False when a leftover would not go: what lies under the name is then not ours and must not be used.
  bool IsOurs() const { return m_ours; }

 private:
  std::string m_path;
  bool m_ours;
};

// A scratch file under a fixed name that several processes on one desktop may want at once. Each claims a number
// through a named mutex and uses the fixed name for 0 and a spare name for the others. The mutex is never waited for:
// whoever finds a number claimed goes on to the next, so a holder stuck in a host call holds up nobody.
class [[nodiscard]] ClaimedScratchFile {
 public:
  struct Names {
    const char* claimFormat;  // the mutex, with %d for the number
    const char* first;
    const char* spareFormat;  // with %d for the number
  };

  explicit ClaimedScratchFile(const Names& names);

  // False when every number was claimed, or a leftover under ours would not go.
  bool IsOurs() const { return m_file && m_file->IsOurs(); }
  const std::string& Path() const { return m_file->Path(); }

 private:
  UniqueHandle m_claim;  // outlives the file, which is deleted first
  std::optional<TemporaryFile> m_file;
};
