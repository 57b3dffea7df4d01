#pragma once

#include <memory>
#include <string>

#include "framework/file.h"
#include "framework/path.h"

// One picture to print: an image file of the operator's, or a frame captured from the host's canvas.
struct PrintRowInfo {
  static PrintRowInfo ForImageFile(const std::string& path) { return {.name = GetFileNameExt(path), .path = path}; }

  bool IsImageFile() const { return !capture; }

  // For a capture, the host's own name for the message.
  std::string name;
  std::string path;
  long frame = 0;
  // Deletes a capture's file along with its row.
  std::unique_ptr<TemporaryFile> capture;
};
