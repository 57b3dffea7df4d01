#include "media/tags/file_tags.h"

#include <bit>

#include "framework/ansi.h"
#include "framework/com.h"
#include "framework/file.h"
#include "media/tags/custom_properties.h"
#include "media/tags/tag_edits.h"

namespace {

class FileTarget final : public TagTarget {
 public:
  explicit FileTarget(CFile& file) : m_file(file) {}

  uint64_t Size() const override { return m_file.Size(); }
  bool WriteAt(uint64_t offset, ByteSpan bytes) override { return m_file.Seek(offset) && m_file.Write(bytes); }
  bool SetLength(uint64_t length) override { return m_file.SetLength(length); }
  bool Flush() override { return m_file.Flush(); }

 private:
  CFile& m_file;
};

// Copying a larger message for the sake of one tag would hold up the host.
constexpr uint64_t kLargestCopiedMessage = 32 << 20;

}  // namespace

std::optional<Bytes> ReadFileTag(const std::string& path, const TagId& id) {
  std::optional<CFile> file = CFile::Open(path);
  return file ? TagChain(*file).ReadPayload(id) : std::nullopt;
}

std::optional<Bytes> ReadFileTagById(const std::string& path, const std::string& id) {
  GUID guid;
  if (id.empty() || FAILED(IIDFromString(ToWide(id).c_str(), &guid))) return std::nullopt;
  return ReadFileTag(path, std::bit_cast<TagId>(guid));
}

bool AppendFileTag(const std::string& path, const TagId& id, ByteSpan payload) {
  std::optional<CFile> file = CFile::Open(path, CFile::Mode::kUpdate);
  if (!file) return false;
  FileTarget target(*file);
  return AppendTag(target, id, payload);
}

bool ReplaceFileTag(const std::string& path, const TagId& id, ByteSpan payload) {
  // Opened for updating even where it is only copied, so that nobody writes to it meanwhile.
  std::optional<CFile> file = CFile::Open(path, CFile::Mode::kUpdate);
  if (!file) return false;

  TagChain chain(*file);
  const std::optional<FileTag> old = chain.Find(id);
  if (!old) {
    FileTarget target(*file);
    return !chain.ReadFailed() && AppendTag(target, id, payload);
  }
  if (file->Size() > kLargestCopiedMessage) {
    FileTarget target(*file);
    return SupersedeTag(target, *old, id, payload);
  }
  return ReplaceFileWith(path, [&](CFile& draft) {
    FileTarget copy(draft);
    const bool written = CopyWithoutTag(chain, *old, copy) && AppendTag(copy, id, payload);
    // The slow part of finishing the copy is done while the original is still locked.
    const bool onDisk = written && draft.Flush();
    file.reset();
    return onDisk;
  });
}

std::optional<MessageInfo> ReadMessageInfoTag(const std::string& path) {
  std::optional<CFile> file = CFile::Open(path);
  if (!file) return MessageInfo{.reading = MessageInfo::Reading::kUnreadable};
  TagChain chain(*file);
  return ReadMessageInfo(chain);
}

bool WriteMessageInfoTag(const std::string& path, const MessageInfo& info) {
  return ReplaceFileTag(path, kMessageInfoTag, BuildMessageInfoPayload(info));
}

MessageSummary ReadMessageSummary(const std::string& path) {
  std::optional<CFile> file = CFile::Open(path);
  return file ? ReadMessageSummary(*file) : MessageSummary();
}

MessageThumbnails ReadMessageThumbnails(const std::string& path) {
  std::optional<CFile> file = CFile::Open(path);
  return file ? ReadMessageThumbnails(*file) : MessageThumbnails{MessageThumbnails::Status::kUnreadable};
}

int GetTamsoFileVersion(const std::string& path) {
  constexpr int kCompoundFile = 0x3C00;
  constexpr int kMarkedFile = 0x4D27;
  if (StgIsStorageFile(ToWide(path).c_str()) == S_OK) return kCompoundFile;

  std::optional<CFile> file = CFile::Open(path);
  if (!file) return -1;
  const std::optional<Bytes> start = file->ReadBlock(0, sizeof(uint32_t));
  if (!start) return -2;

  const auto code = ByteReader(*start).Little<uint32_t>();
  if (LOWORD(code) == kMarkedFile) return kMarkedFile;
  return static_cast<int>(LOWORD(code) != 0 ? HIWORD(code) : code);
}

// The one member of the property classes that needs a file; the rest also builds for the sanitizers.
bool CPropertyManager::LoadFromMessageFile(const std::string& path) {
  if (GetCount() > 0) return true;
  std::optional<CFile> file = CFile::Open(path);
  return file && LoadFromMessage(*file);
}
