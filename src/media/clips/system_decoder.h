// A codec of the machine's, driven sample by sample.
#pragma once

#include <windows.h>
#include <vfw.h>

#include <memory>

#include "media/clips/frame_formats.h"

// The library's frame getter would do this too, but under Wine it decodes from the clip's first frame at every call.
// Here the caller chooses where to start: at a key frame, or at the sample after the one decoded last.
class SystemDecoder {
 public:
  // Nothing when no codec of the machine's decompresses the format into rows.
  static std::unique_ptr<SystemDecoder> Open(const FrameFormat& input);
  SystemDecoder(const SystemDecoder&) = delete;
  ~SystemDecoder();

  // Lays the sample over the picture before, unless it is a key frame.
  bool Decompress(ByteSpan sample, bool keyFrame);
  // Uncompressed rows.
  const FrameFormat& OutputFormat() const { return m_outputFormat; }
  ByteSpan Output() const { return m_output; }

 private:
  SystemDecoder(HIC codec, Bytes input, FrameFormat output);

  HIC m_codec;
  Bytes m_input;  // the stream's header, whose image size follows each sample
  FrameFormat m_outputFormat;
  Bytes m_output;
};
