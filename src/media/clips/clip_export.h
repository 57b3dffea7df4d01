#pragma once

#include <functional>
#include <string>
#include <vector>

#include "media/clips/clip_marks.h"

struct ClipExport {
  std::string clipPath;
  bool withMatte = false;
  FrameRange frames;
  // With the extension .tga it stands for a sequence: take.tga gives take00010.tga and so on.
  std::string outputPath;
};

// Where an export has got to. Targa files count as the clip.
struct ExportStep {
  enum class Part { kClip, kMatte };
  Part part = Part::kClip;
  int written = 0;
  int count = 0;
};

// Told before each frame. False stops the export.
using ExportProgress = std::function<bool(const ExportStep& step)>;

// A clip's export replaces the matte beside the new clip too, with the one exported or with none.
std::vector<std::string> FilesWrittenBy(const ClipExport& job);

// False when any of the files could not be written, or the export was stopped. The clip and its matte are never
// replaced. The exported matte covers the same frames as the exported clip, which begins at the key frame at or before
// the first frame. Every file is written beside its name and takes it when whole; a clip and its matte take theirs
// only when both are, so a stop leaves them as they were.
bool ExportClip(const ClipExport& job, const ExportProgress& progress = {});
