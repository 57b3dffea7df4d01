// Picture files through the system's codecs, so that the host shares no imaging code with the module.
#pragma once

#include <string>

#include "standins/host/picture.h"

namespace standin {

// These three raise when they fail.
Bytes LoadFile(const std::string& path);
void SaveFile(const std::string& path, ByteSpan contents);
Picture LoadPicture(const std::string& path);
// The same in the memory of `into`, through the memory of `file`; `into` is left undefined when this raises.
void LoadPictureInto(const std::string& path, Picture& into, Bytes& file);

// The format is JPG, TIFF, BMP, TGA or PNG; without one the path's extension names it. TIFF and TGA keep alpha.
// As on a full disk, `cutShort` writes only the first half of the file and answers false.
[[nodiscard]] bool SavePicture(const Picture& picture, const std::string& path, std::string format = {},
                               bool cutShort = false);

}  // namespace standin
