// The readers of orrelan_formats.h by path. Each opens the file for reading and closes it before it returns.
#pragma once

#include "media/imaging/orrelan_formats.h"

std::optional<OrrelanHeader> ReadOrrelanHeader(const std::string& path);
std::optional<uint32_t> GetOrrelanFileType(const std::string& path);
std::optional<OrrelanFontIndices> ReadOrrelanFontIndices(const std::string& path);
std::optional<imagekit::Image> ReadOrrelanThumbnail(const std::string& path);
std::optional<imagekit::Image> LoadOrrelanThumbnail(const std::string& path, imagekit::Size box);

class COrrelanImageFile {
 public:
  static bool IsImageFile(const std::string& path);
  bool ReadHeader(const std::string& path);
  // After ReadHeader. Four bytes a pixel, as ReadOrrelanImagePixels gives them.
  std::optional<Bytes> ReadPixels(const std::string& path) const;

  uint32_t Type() const { return m_layout.type; }
  int Width() const { return m_layout.size.width; }
  int Height() const { return m_layout.size.height; }

 private:
  OrrelanImageLayout m_layout;
};
