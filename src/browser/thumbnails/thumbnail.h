#pragma once

#include <array>
#include <memory>

#include "media/imaging/thumbnail_size.h"

// A picture is exactly this many bytes: blue first, rows from the top down.
inline constexpr size_t kPictureRowBytes = kThumbnailSize.width * 3;
inline constexpr size_t kPictureBytes = kPictureRowBytes * kThumbnailSize.height;

// For one folder, since the address space is the host's. Beyond the first limit a message keeps only its first picture.
inline constexpr size_t kMostCyclingPictures = 6'000;
inline constexpr size_t kMostFolderPictures = 16'000;

// "Loading" and "No Thumbnail Available", which begin every image list.
using Placeholders = std::array<Bytes, 2>;
inline constexpr int kLoadingImage = 0, kNoThumbnailImage = 1, kFirstOwnImage = 2;

// Within a picture.
struct PictureArea {
  int32_t left = 0, top = 0, right = 0, bottom = 0;

  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const PictureArea&) const = default;
};

struct Thumbnail {
  std::vector<Bytes> pictures;  // more than one are shown in turn
  PictureArea hotSpot;
  PictureArea videoRect;

  bool operator==(const Thumbnail&) const = default;
};

// Never changed once it is made, so threads share it freely. One that is not null has a picture.
using SharedThumbnail = std::shared_ptr<const Thumbnail>;
