#pragma once

#include <optional>
#include <string>

#include "framework/handle.h"
#include "imagekit/image.h"

// The thumbnails of one server's stills, a JPEG file each. A file holds for as long as its creation time is the
// still's time. Nothing here fails: what cannot be stored or loaded is fetched again.
class CJPGCache {
 public:
  // Makes the folder. With an empty text nothing is cached.
  void SetFolder(const std::string& folder);

  // The picture is red, green, blue, and of a thumbnail's size.
  void Store(const imagekit::Image& picture, int64_t time, const std::string& name) const;
  UniqueBitmap Load(int64_t time, const std::string& name) const;

 private:
  std::optional<std::string> PathOf(std::string name) const;

  std::string m_folder;
};
