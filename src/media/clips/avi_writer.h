// Writes bitmaps as the frames of a new clip. Results are AVIERR_OK or one of the library's errors.
#pragma once

#include "media/clips/avi_file.h"
#include "media/clips/frame_formats.h"

// Destroying it closes the file too, with the frames written so far.
class AviWriter {
 public:
  AviWriter(const std::string& path, int framePeriodMs);

  bool IsOpen() const { return static_cast<bool>(m_file); }
  HRESULT SetCompression(HBITMAP bitmap, const AVICOMPRESSOPTIONS& options);
  HRESULT AddFrame(HBITMAP bitmap);
  HRESULT Close();

 private:
  HRESULT CheckUse(HBITMAP bitmap) const;
  HRESULT StartStream(HBITMAP bitmap, AVICOMPRESSOPTIONS options);
  HRESULT CreateStream();
  HRESULT WriteFrame(HBITMAP bitmap);
  HRESULT Note(HRESULT status);

  AviLibrary m_library;
  std::string m_path;
  int m_framePeriodMs;
  ComPtr<IAVIFile> m_file;
  ComPtr<IAVIStream> m_stream;
  std::optional<SampleWriter> m_samples;  // into the stream itself, or into the system's compressor in front of it
  FrameFormat m_format;
  Bytes m_rows;
  bool m_encodesItself = false;
  bool m_failed = false;
};

// Null when the file cannot be created.
std::unique_ptr<AviWriter> OpenAviWriter(const std::string& path, int framePeriodMs);

// The bitmaps must be sections that are not selected into a device context, and all of one size (AVIERR_BADPARAM).
// Once the library has failed, every further call gives AVIERR_ERROR. Motion JPEG works on every machine.
HRESULT SetAviWriterCompression(AviWriter* writer, HBITMAP bitmap, const AVICOMPRESSOPTIONS& options);
// Without a compression set, the frames are stored as they are.
HRESULT AddAviWriterFrame(AviWriter* writer, HBITMAP bitmap);
// Fails when the finished file does not hold the frames that were added.
HRESULT CloseAviWriter(std::unique_ptr<AviWriter> writer);

inline constexpr AVICOMPRESSOPTIONS kMotionJpegCompression{.fccHandler = FourCc("mjpg"), .dwFlags = AVICOMPRESSF_VALID};
