#pragma once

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

// A clip's export replaces the matte beside the new clip too, with the one exported or with none.
std::vector<std::string> FilesWrittenBy(const ClipExport& job);

// False when any of the files could not be written. The clip and its matte are never replaced. The exported matte
// covers the same frames as the exported clip, which begins at the key frame at or before the first frame.
bool ExportClip(const ClipExport& job);
