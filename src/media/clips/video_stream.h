#pragma once

#include "imagekit/jpeg.h"
#include "media/clips/avi_file.h"
#include "media/clips/frame_formats.h"
#include "media/clips/system_decoder.h"

// One video stream of an open clip: its samples, and the frames that they decode to.
class VideoStream {
 public:
  // Nothing for a stream of another type. No sample is believed to be larger than the file.
  static std::optional<VideoStream> Open(ComPtr<IAVIStream> stream, uint64_t fileSize, std::vector<bool> keyFrames);

  bool HasDecoder() const { return m_systemDecoder || HasOwnDecoder(); }
  const AVISTREAMINFO& Info() const { return m_info; }
  // Only for a stream that has a decoder.
  const FrameFormat& Format() const { return *m_format; }

  int Start() const;
  int End() const;

  bool IsKeyFrame(int position) const;
  // Empty for a dropped frame. Valid until the next call.
  std::optional<ByteSpan> ReadSample(int position);

  // `frame` lends its memory. Gives the bits per pixel that the frame came in.
  std::optional<int> Decode(int position, Frame& frame);
  // Motion JPEG that we decode, straight into the caller's rows. False for a stream of another kind, a sample that
  // cannot be read or decoded, or a picture of another size.
  bool DecodeInto(int position, const imagekit::PixelRows<uint8_t>& rows);
  // Lets a codec that builds each frame on the one before see this one.
  void Preload(int position);

 private:
  VideoStream(ComPtr<IAVIStream> stream, const AVISTREAMINFO& info, uint64_t fileSize, std::vector<bool> keyFrames);

  bool HasOwnDecoder() const { return m_format && (m_format->IsUncompressed() || m_format->IsMotionJpeg()); }
  bool WantsSystemDecoder() const;
  int FindFilledSample(int position) const;
  int DecodeOurselves(int position, Frame& frame);
  int DecodeBySystem(int position, Frame& frame);
  int KeyFrameAtOrBefore(int position) const;
  bool BringSystemDecoderTo(int position);

  ComPtr<IAVIStream> m_stream;
  AVISTREAMINFO m_info;
  uint64_t m_largestSample;
  std::vector<bool> m_keyFrames;
  std::optional<FrameFormat> m_format;
  std::unique_ptr<SystemDecoder> m_systemDecoder;
  int m_systemPosition = -1;  // of the picture that the system's decoder holds
  Bytes m_sample;
};
