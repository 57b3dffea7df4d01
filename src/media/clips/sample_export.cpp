#include "media/clips/sample_export.h"

#include "framework/file.h"

namespace {

int StartOfExport(const VideoStream& source, int first) {
  for (int position = first; position >= source.Start(); --position)
    if (source.IsKeyFrame(position)) return position;
  return first;
}

bool CopySamples(VideoStream& source, int first, int last, const std::string& path) {
  AVISTREAMINFO info = source.Info();
  info.dwStart = info.dwLength = 0;
  const ComPtr<IAVIFile> file = CreateAviFile(path);
  ComPtr<IAVIStream> stream;
  if (!file || FAILED(AVIFileCreateStream(file.Get(), stream.Put(), &info))) return false;

  SampleWriter writer(std::move(stream));
  if (FAILED(writer.SetFormat(source.Format().header))) return false;
  for (int position = first; position <= last; ++position) {
    const std::optional<ByteSpan> sample = source.ReadSample(position);
    if (!sample || FAILED(writer.Append(*sample, source.IsKeyFrame(position)))) return false;
  }
  return true;
}

}  // namespace

bool ExportSamples(VideoStream& source, int first, int last, const std::string& path) {
  if (first < 0 || first > last) return false;
  const int start = StartOfExport(source, std::max(first, source.Start()));
  return ReplaceFileByName(path, [&](const std::string& draft) {
    return CopySamples(source, start, last, draft) && HoldsSamples(draft, last - start + 1);
  });
}
