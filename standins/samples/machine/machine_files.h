// Makes the files that a graphics machine keeps, for tests and samples. Bytes that the browser passes over are 0xEE, so
// a reader that loses its place finds nothing plausible.
#pragma once

#include <string>

#include "framework/bytes.h"

namespace machine_files {

// Type 702.
struct Message {
  std::string description;
  std::string keyWords;
  std::vector<uint16_t> fonts;  // the slots after these are empty
  bool extraBlock = false;
};

// Type 500. Without pixels the file says that it holds no thumbnail.
struct Thumbnail {
  std::string description;
  std::string keyWords;
  int width = 0;
  int height = 0;
  Bytes pixels;  // twice the level: 0 is white and 14 black
  uint16_t layout = 0;
  uint32_t block1Length = 0;
  uint16_t block2Length = 0;
  uint32_t block3Length = 0;
};

// Types 714, 716 and 717.
struct Picture {
  uint32_t type = 714;
  int width = 0;
  int height = 0;
  Bytes pixels;  // key (0 is opaque), blue, green, red
  uint16_t tableEntries = 3;
};

Bytes Build(const Message& message);
Bytes Build(const Thumbnail& thumbnail);
Bytes Build(const Picture& picture);

}  // namespace machine_files
