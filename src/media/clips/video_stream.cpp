#include "media/clips/video_stream.h"

#include <algorithm>

#include "media/clips/motion_jpeg.h"

using imagekit::Require;

namespace {

constexpr LONG kLongestFormat = 1 << 20;

std::optional<FrameFormat> ReadFormat(IAVIStream* stream, LONG position) {
  LONG size = 0;
  if (FAILED(AVIStreamFormatSize(stream, position, &size)) || size <= 0 || size > kLongestFormat) return std::nullopt;
  Bytes header(size);
  if (FAILED(AVIStreamReadFormat(stream, position, header.data(), &size))) return std::nullopt;
  return FrameFormat::Parse(header);
}

int ToPosition(uint64_t count) { return static_cast<int>(std::min<uint64_t>(count, INT_MAX)); }

}  // namespace

std::optional<VideoStream> VideoStream::Open(ComPtr<IAVIStream> stream, uint64_t fileSize,
                                             std::vector<bool> keyFrames) {
  AVISTREAMINFO info{};
  if (FAILED(AVIStreamInfo(stream.Get(), &info, sizeof info)) || info.fccType != streamtypeVIDEO) return std::nullopt;
  return VideoStream(std::move(stream), info, fileSize, std::move(keyFrames));
}

VideoStream::VideoStream(ComPtr<IAVIStream> stream, const AVISTREAMINFO& info, uint64_t fileSize,
                         std::vector<bool> keyFrames)
    : m_stream(std::move(stream)),
      m_info(info),
      m_largestSample(std::min<uint64_t>(fileSize, imagekit::kLargestBlock)),
      m_keyFrames(std::move(keyFrames)),
      m_format(ReadFormat(m_stream.Get(), Start())) {
  if (WantsSystemDecoder()) m_systemDecoder = SystemDecoder::Open(*m_format);
}

bool VideoStream::WantsSystemDecoder() const {
  if (!m_format || m_format->IsUncompressed()) return false;
  return !m_format->IsMotionJpeg() || MachineHasCodec(kMotionJpeg);
}

int VideoStream::Start() const { return ToPosition(m_info.dwStart); }

int VideoStream::End() const { return ToPosition(uint64_t{m_info.dwStart} + m_info.dwLength); }

// This asks the index, where a read would trust a header that may promise more samples than there are.
int VideoStream::FindFilledSample(int position) const {
  if (position < Start() || position >= End()) return -1;
  return AVIStreamFindSample(m_stream.Get(), position, FIND_PREV | FIND_ANY);
}

bool VideoStream::IsKeyFrame(int position) const {
  if (FindFilledSample(position) != position) return false;
  const size_t sample = position - Start();
  // In the formats that we decode ourselves every picture stands alone.
  return sample < m_keyFrames.size() ? m_keyFrames[sample] : sample == 0 || HasOwnDecoder();
}

std::optional<ByteSpan> VideoStream::ReadSample(int position) {
  const int filled = FindFilledSample(position);
  if (filled < 0) return std::nullopt;
  if (filled != position) return ByteSpan();

  LONG size = 0;
  if (FAILED(AVIStreamSampleSize(m_stream.Get(), position, &size))) return std::nullopt;
  if (size <= 0 || static_cast<uint64_t>(size) > m_largestSample) return std::nullopt;
  m_sample.resize(size);
  if (FAILED(AVIStreamRead(m_stream.Get(), position, 1, m_sample.data(), size, nullptr, nullptr))) return std::nullopt;
  return m_sample;
}

std::optional<int> VideoStream::Decode(int position, Frame& frame) {
  // A dropped frame shows the picture before it, and the first picture also fills the time before a late start.
  const int filled = position < 0 ? -1 : FindFilledSample(std::max(position, Start()));
  if (filled < 0 || !HasDecoder()) return std::nullopt;
  std::optional<int> depth;
  imagekit::Attempt([&] { depth = m_systemDecoder ? DecodeBySystem(filled, frame) : DecodeOurselves(filled, frame); });
  return depth;
}

bool VideoStream::DecodeInto(int position, const imagekit::PixelRows<uint8_t>& rows) {
  const int filled = position < 0 ? -1 : FindFilledSample(std::max(position, Start()));
  if (filled < 0 || m_systemDecoder || !m_format || !m_format->IsMotionJpeg()) return false;
  bool decoded = false;
  imagekit::Attempt([&] {
    const std::optional<ByteSpan> sample = ReadSample(filled);
    decoded = sample && DecodeMotionJpegInto(*sample, rows);
  });
  return decoded;
}

void VideoStream::Preload(int position) {
  Frame unused;
  if (m_systemDecoder) Decode(position, unused);
}

int VideoStream::DecodeOurselves(int position, Frame& frame) {
  const std::optional<ByteSpan> sample = ReadSample(position);
  Require(sample.has_value());
  DecodeSample(*m_format, *sample, frame);
  return m_format->IsUncompressed() ? m_format->depth : 24;
}

int VideoStream::DecodeBySystem(int position, Frame& frame) {
  Require(BringSystemDecoderTo(position));
  const FrameFormat& format = m_systemDecoder->OutputFormat();
  DecodeSample(format, m_systemDecoder->Output(), frame);
  if (!frame.hasAlpha || m_format->depth == 32) return format.depth;
  // The codec has only padded the pixels to four bytes.
  FillAlpha(frame, imagekit::kOpaque);
  return 24;
}

int VideoStream::KeyFrameAtOrBefore(int position) const {
  for (int key = position; key > Start(); --key) {
    const size_t sample = key - Start();
    if (sample < m_keyFrames.size() && m_keyFrames[sample] && IsKeyFrame(key)) return key;
  }
  return Start();
}

// Each picture is built on the one before, back to a key frame. Going on from the picture that the codec holds is
// cheaper when that lies between the key frame and the one asked for.
bool VideoStream::BringSystemDecoderTo(int position) {
  if (position == m_systemPosition) return true;
  int next = KeyFrameAtOrBefore(position);
  if (next <= m_systemPosition && m_systemPosition < position) next = m_systemPosition + 1;
  m_systemPosition = -1;
  for (; next <= position; ++next) {
    const std::optional<ByteSpan> sample = ReadSample(next);
    if (!sample) return false;
    // An empty sample repeats the picture before it.
    if (!sample->empty() && !m_systemDecoder->Decompress(*sample, IsKeyFrame(next))) return false;
  }
  m_systemPosition = position;
  return true;
}
