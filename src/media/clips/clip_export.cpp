#include "media/clips/clip_export.h"

#include <algorithm>

#include "framework/file.h"
#include "framework/path.h"
#include "media/clips/clip_names.h"
#include "media/clips/frame_file.h"
#include "media/clips/image_sequence.h"

namespace {

constexpr int kTargaDigits = 5;

bool IsTarga(const ClipExport& job) { return HasExtension(job.outputPath, ".tga"); }

std::string MatteOf(const std::string& clipPath) { return *GetMatteFileName(clipPath, false); }

std::string TargaPath(const ClipExport& job, int frame) {
  const std::string& path = job.outputPath;
  return ImageSequence{GetFolderPart(path) + GetFileTitle(path), kTargaDigits, GetExtension(path)}.PathOf(frame);
}

bool WouldReplaceSource(const ClipExport& job) {
  return std::ranges::any_of(FilesWrittenBy(job), [&job](const std::string& path) {
    return IsSameFile(path, job.clipPath) || IsSameFile(path, MatteOf(job.clipPath));
  });
}

// Once the clip stands under its name, the matte beside it is the one written with it or none: whatever lay there
// belonged to the clip before, and would be laid on the new one.
bool ExportAsClip(const ClipExport& job, ClipPlayer& clip, ClipPlayer& matte) {
  const std::optional<FrameRange> written = clip.ExportRange(job.outputPath, job.frames.first, job.frames.last);
  if (!written) return false;
  const std::string outputMatte = MatteOf(job.outputPath);
  if (job.withMatte && matte.ExportAsMatte(outputMatte, *written)) return true;
  return EnsureFileGone(outputMatte) && !job.withMatte;
}

bool ExportTargaFrame(const ClipExport& job, ClipPlayer& clip, int frame) {
  clip.SetCurrentFrame(frame);
  std::optional<imagekit::Image> picture = GrabImage(clip, clip.FrameSize());
  const int depth = job.withMatte || clip.LastBitCount() == 32 ? 32 : 24;
  return picture && WriteFrameAsTarga(TargaPath(job, frame), std::move(*picture), depth);
}

bool ExportAsTargaFiles(const ClipExport& job, ClipPlayer& clip, ClipPlayer& matte) {
  matte.SetMatteMode(MatteMode::kInvertedCopy);
  if (job.withMatte) clip.SetMatte(&matte);
  clip.SetClearAlpha(true);
  bool complete = true;
  for (int frame = job.frames.first; frame <= job.frames.last; ++frame) complete &= ExportTargaFrame(job, clip, frame);
  return complete;
}

}  // namespace

std::vector<std::string> FilesWrittenBy(const ClipExport& job) {
  std::vector<std::string> paths;
  if (IsTarga(job)) {
    for (int frame = job.frames.first; frame <= job.frames.last; ++frame) paths.push_back(TargaPath(job, frame));
  } else {
    paths.push_back(job.outputPath);
    paths.push_back(MatteOf(job.outputPath));
  }
  return paths;
}

bool ExportClip(const ClipExport& job) {
  ClipPlayer matte, clip;
  if (job.frames.Count() < 1 || !clip.OpenFile(job.clipPath)) return false;
  if (job.withMatte && !matte.OpenFile(MatteOf(job.clipPath))) return false;
  if (IsTarga(job)) return ExportAsTargaFiles(job, clip, matte);
  return !WouldReplaceSource(job) && ExportAsClip(job, clip, matte);
}
