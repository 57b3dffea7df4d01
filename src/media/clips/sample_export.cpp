/*
 * Writes frames of a clip or a matte into a new AVI file. Both exports first list the source
 * positions to take. CopySamples or CodeAnew then wraps that list in a function that yields one
 * sample at a time, and WriteClip lets WriteSamples pull these in order into a draft. A refusal by
 * the progress function, a failed read or a failed write ends the run with false.
 */
#include "media/clips/sample_export.h"

#include <functional>

#include "framework/file.h"
#include "media/clips/motion_jpeg.h"

namespace {

// A view, not a copy: CodeAnew overwrites the bytes behind it with the next frame, so a sample
// must be written before another is asked for.
struct Sample {
  ByteSpan bytes;
  bool keyFrame = false;
};

// The sample of each frame of the new clip in turn; nothing when it cannot be had.
using SampleSource = std::function<std::optional<Sample>(int index)>;

bool WriteSamples(AVISTREAMINFO info, ByteSpan format, int count, const SampleSource& sampleOf,
                  const SampleProgress& progress, const std::string& path) {
  // The new stream starts empty at zero, wherever the source's began. The header is our own copy.
  info.dwStart = info.dwLength = 0;
  const ComPtr<IAVIFile> file = CreateAviFile(path);
  ComPtr<IAVIStream> stream;
  if (!file || FAILED(AVIFileCreateStream(file.Get(), stream.Put(), &info))) return false;

  // The writer takes over our reference to the stream. Declared after the file, it is destroyed
  // before the file is released.
  SampleWriter writer(std::move(stream));
  if (FAILED(writer.SetFormat(format))) return false;
  for (int index = 0; index < count; ++index) {
    if (progress && !progress(index, count)) return false;
    const std::optional<Sample> sample = sampleOf(index);
    if (!sample || FAILED(writer.Append(sample->bytes, sample->keyFrame))) return false;
  }
  return true;
}

bool WriteClip(const AVISTREAMINFO& info, ByteSpan format, int count, const SampleSource& sampleOf,
               const SampleProgress& progress, const std::string& path) {
  return ReplaceFileByName(path, [&](const std::string& draft) {
    // The draft is checked only after WriteSamples has returned and released its stream and file.
    return WriteSamples(info, format, count, sampleOf, progress, draft) && HoldsSamples(draft, count);
  });
}

bool CopySamples(VideoStream& source, const std::vector<int>& positions, const SampleProgress& progress,
                 const std::string& path) {
  const auto sampleOf = [&](int index) -> std::optional<Sample> {
    const std::optional<ByteSpan> bytes = source.ReadSample(positions[index]);
    if (!bytes) return std::nullopt;
    return Sample{*bytes, source.IsKeyFrame(positions[index])};
  };
  return WriteClip(source.Info(), source.Format().header, static_cast<int>(positions.size()), sampleOf, progress, path);
}

// A decoder sees each sample after the one before it, so every sample that does not follow that one must stand alone.
bool CanCopyInOrder(const VideoStream& source, const std::vector<int>& positions) {
  for (size_t index = 0; index < positions.size(); ++index) {
    // Positions 0, 1, 2, 0, 0 pass if 0 is a key frame: 1 and 2 follow their neighbours, while
    // each 0 has to stand alone.
    const bool follows = index > 0 && positions[index] == positions[index - 1] + 1;
    if (!follows && !source.IsKeyFrame(positions[index])) return false;
  }
  return true;
}

Bytes MotionJpegFormat(imagekit::Size size) {
  BITMAPINFOHEADER info{sizeof info, size.width, size.height, 1, 24, kMotionJpeg};
  info.biSizeImage = static_cast<DWORD>(ImageBytes(size, 24));
  const auto* const bytes = reinterpret_cast<const uint8_t*>(&info);
  return Bytes(bytes, bytes + sizeof info);
}

bool CodeAnew(VideoStream& source, const std::vector<int>& positions, const SampleProgress& progress,
              const std::string& path) {
  const imagekit::Size size = source.Format().size;
  // Both outlive the single call: the frame is reused, and the returned sample points into the
  // coded bytes.
  Frame frame;
  Bytes coded;
  const auto sampleOf = [&](int index) -> std::optional<Sample> {
    // The new format names one size for the whole clip, so a frame of another size fails the
    // export.
    if (!source.Decode(positions[index], frame) || frame.pixels.GetSize() != size) return std::nullopt;
    std::optional<Bytes> jpeg = EncodeMotionJpeg(frame.pixels);
    if (!jpeg) return std::nullopt;
    coded = std::move(*jpeg);
    return Sample{coded, true};
  };
  AVISTREAMINFO info = source.Info();
  info.fccHandler = kMotionJpeg;
  // The source's figure was for its own samples. Zero leaves the size open.
  info.dwSuggestedBufferSize = 0;
  return WriteClip(info, MotionJpegFormat(size), static_cast<int>(positions.size()), sampleOf, progress, path);
}

}  // namespace

// With key frames at 0 and 30, a first frame of 45 gives 30.
int ExportStart(const VideoStream& source, int first) {
  for (int position = first; position >= source.Start(); --position)
    if (source.IsKeyFrame(position)) return position;
  return first;
}

bool ExportSamples(VideoStream& source, FrameRange frames, const std::string& path, const SampleProgress& progress) {
  std::vector<int> positions;
  // Both ends count: 10 to 12 gives three samples. Whether the first stands alone is not asked
  // here; ExportStart finds a beginning that does.
  for (int position = frames.first; position <= frames.last; ++position) positions.push_back(position);
  return CopySamples(source, positions, progress, path);
}

bool ExportMatteSamples(VideoStream& matte, FrameRange frames, const std::string& path,
                        const SampleProgress& progress) {
  // For a matte that ends at 100, frames 98 to 101 become 98, 99, 0, 0. They are copied if 98 and
  // 0 are key frames.
  std::vector<int> positions;
  // As a player lays a matte on a clip.
  for (int frame = frames.first; frame <= frames.last; ++frame) positions.push_back(frame < matte.End() ? frame : 0);
  return CanCopyInOrder(matte, positions) ? CopySamples(matte, positions, progress, path)
                                          : CodeAnew(matte, positions, progress, path);
}
