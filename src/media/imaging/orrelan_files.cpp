/*
 * Opens the file at a path and hands it to the reader in orrelan_formats.h that does the parsing,
 * so a file that cannot be opened looks the same to the caller as one that cannot be read.
 */
#include "media/imaging/orrelan_files.h"

#include "framework/file.h"

std::optional<OrrelanHeader> ReadOrrelanHeader(const std::string& path) {
  std::optional<CFile> file = CFile::Open(path);
  return file ? ReadOrrelanHeader(*file) : std::nullopt;
}

std::optional<uint32_t> GetOrrelanFileType(const std::string& path) {
  std::optional<CFile> file = CFile::Open(path);
  return file ? GetOrrelanFileType(*file) : std::nullopt;
}

std::optional<OrrelanFontIndices> ReadOrrelanFontIndices(const std::string& path) {
  std::optional<CFile> file = CFile::Open(path);
  return file ? ReadOrrelanFontIndices(*file) : std::nullopt;
}

std::optional<imagekit::Image> ReadOrrelanThumbnail(const std::string& path) {
  std::optional<CFile> file = CFile::Open(path);
  return file ? ReadOrrelanThumbnail(*file) : std::nullopt;
}

std::optional<imagekit::Image> LoadOrrelanThumbnail(const std::string& path, imagekit::Size box) {
  std::optional<CFile> file = CFile::Open(path);
  return file ? LoadOrrelanThumbnail(*file, box) : std::nullopt;
}

// An unreadable file counts as type 0, which is none of the image types.
bool COrrelanImageFile::IsImageFile(const std::string& path) {
  return IsOrrelanImageType(GetOrrelanFileType(path).value_or(0));
}

// The layout is replaced even when reading fails, so Type, Width and Height fall back to 0 and do
// not keep the values of an earlier file.
bool COrrelanImageFile::ReadHeader(const std::string& path) {
  std::optional<CFile> file = CFile::Open(path);
  const std::optional<OrrelanImageLayout> layout = file ? ReadOrrelanImageLayout(*file) : std::nullopt;
  m_layout = layout.value_or(OrrelanImageLayout());
  return layout.has_value();
}

// Opens the file anew and relies on the offset and size kept by ReadHeader, so both calls must be
// given the same file.
std::optional<Bytes> COrrelanImageFile::ReadPixels(const std::string& path) const {
  std::optional<CFile> file = CFile::Open(path);
  return file ? ReadOrrelanImagePixels(*file, m_layout) : std::nullopt;
}
