#pragma once

#include "browser/document/file_list_item.h"
#include "browser/thumbnails/thumbnail.h"

struct MadeThumbnail {
  enum class Status { kOk = 0, kNoTag = -1, kBadImage = -2, kBadMessage = -3, kUnknownForm = -4 };

  Status status = Status::kOk;
  SharedThumbnail thumbnail;  // can be null with kOk too
};

// Needs no window, and runs on any thread.
MadeThumbnail MakeFileThumbnails(FileKind kind, const std::string& path);

// These give one picture, fitted on white when the source has another size.
std::optional<Bytes> DecodeJpegThumbnail(ByteSpan jpeg);
std::optional<Bytes> FitPicture(imagekit::Image image);

// Null for no picture.
SharedThumbnail ThumbnailOf(std::optional<Bytes> picture, PictureArea hotSpot = {}, PictureArea videoRect = {});
