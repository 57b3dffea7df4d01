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

SampleProgress StepsOf(ExportStep::Part part, const ExportProgress& progress, bool& stopped) {
  return [part, &progress, &stopped](int written, int count) {
    stopped = !progress({part, written, count});
    return !stopped;
  };
}

// The clip takes its name first. From then on the matte beside it is the one written with it or none: whatever lay
// there belonged to the clip before, and would be laid on the new one. Both are written into drafts before either takes
// its name, so that a stop leaves the two as they were. (Each player's export takes the draft's name in turn.) A matte
// that someone saved while the export ran is theirs, and stays.
bool ExportAsClip(const ClipExport& job, ClipPlayer& clip, ClipPlayer& matte, const ExportProgress& progress) {
  const std::string outputMatte = MatteOf(job.outputPath);
  const std::optional<FileStatus> formerMatte = GetFileStatus(outputMatte);
  bool stopped = false, clipHasName = false, matteIsWhole = false;
  const bool matteHasName = ReplaceFileByName(outputMatte, [&](const std::string& matteDraft) {
    clipHasName = ReplaceFileByName(job.outputPath, [&](const std::string& clipDraft) {
      const std::optional<FrameRange> written = clip.ExportRange(clipDraft, job.frames.first, job.frames.last,
                                                                 StepsOf(ExportStep::Part::kClip, progress, stopped));
      if (!written) return false;
      matteIsWhole = job.withMatte &&
                     matte.ExportAsMatte(matteDraft, *written, StepsOf(ExportStep::Part::kMatte, progress, stopped));
      return !stopped;
    });
    return clipHasName && matteIsWhole;
  });
  if (matteHasName) return true;
  return clipHasName && !WasWrittenSince(outputMatte, formerMatte) && EnsureFileGone(outputMatte) && !job.withMatte;
}

// One frame after another through the same memory: under Wine a fresh block of a frame's size costs more than
// decoding the frame or writing its file. Motion JPEG without a matte is decoded straight into the file's rows, which
// spares a pass over every pixel.
class TargaFrames {
 public:
  TargaFrames(const ClipExport& job, ClipPlayer& clip) : m_job(job), m_clip(clip) {}

  bool Export(int frame) {
    m_clip.SetCurrentFrame(frame);
    const imagekit::Size size = m_clip.FrameSize();
    if (!m_job.withMatte) {
      const std::optional<imagekit::PixelRows<uint8_t>> rows = m_writer.RowsToFill(size);
      if (rows && m_clip.DecodeCurrentInto(*rows)) return m_writer.Save(TargaPath(m_job, frame));
    }
    if (!m_clip.GrabFrame(m_grabbed, size.width, size.height, 4)) return false;
    const int depth = m_job.withMatte || m_clip.LastBitCount() == 32 ? 32 : 24;
    imagekit::Image picture(std::move(m_grabbed.pixels), size, 32);
    const bool written = m_writer.Write(TargaPath(m_job, frame), picture, depth);
    m_grabbed.pixels = std::move(picture).TakePixels();
    return written;
  }

 private:
  const ClipExport& m_job;
  ClipPlayer& m_clip;
  GrabbedFrame m_grabbed;
  FrameTargaWriter m_writer;
};

// Each file is whole or not written, so a stop leaves those written before it.
bool ExportAsTargaFiles(const ClipExport& job, ClipPlayer& clip, ClipPlayer& matte, const ExportProgress& progress) {
  matte.SetMatteMode(MatteMode::kInvertedCopy);
  if (job.withMatte) clip.SetMatte(&matte);
  clip.SetClearAlpha(true);
  TargaFrames files(job, clip);
  bool complete = true;
  for (int frame = job.frames.first; frame <= job.frames.last; ++frame) {
    if (!progress({ExportStep::Part::kClip, frame - job.frames.first, job.frames.Count()})) return false;
    complete &= files.Export(frame);
  }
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

bool ExportClip(const ClipExport& job, const ExportProgress& progress) {
  const ExportProgress proceed = progress ? progress : [](const ExportStep&) { return true; };
  ClipPlayer matte, clip;
  if (job.frames.Count() < 1 || !clip.OpenFile(job.clipPath)) return false;
  if (job.withMatte && !matte.OpenFile(MatteOf(job.clipPath))) return false;
  if (IsTarga(job)) return ExportAsTargaFiles(job, clip, matte, proceed);
  return !WouldReplaceSource(job) && ExportAsClip(job, clip, matte, proceed);
}
