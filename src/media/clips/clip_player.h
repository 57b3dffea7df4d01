#pragma once

#include <vector>

#include "media/clips/avi_layout.h"
#include "media/clips/clip_marks.h"
#include "media/clips/sample_export.h"
#include "media/clips/video_stream.h"

struct GrabbedFrame {
  Bytes pixels;  // blue, green, red (, alpha), top-down and unpadded
  RECT picture{};
  RECT overlay{};  // empty when none was asked for
};

enum class PlayOverlay { kWithout, kWith };

// A clip, a position in it and its matte. It needs no window and no other thread, so whoever only wants frames uses
// this and not CVideoFrame. One thread makes, uses and destroys it; any number may exist at once.
class ClipPlayer {
 public:
  virtual ~ClipPlayer() = default;

  // A failure leaves the clip that was open. A clip without video that can be decoded opens, and has no frames.
  // The current frame stays as it is.
  bool OpenFile(const std::string& path);
  void CloseFile();

  // These are 0, -1 and an empty size without video.
  int Length() const { return m_video ? m_video->End() - m_video->Start() : 0; }
  int LastFrameNumber() const { return m_video ? m_video->End() - 1 : -1; }
  imagekit::Size FrameSize() const { return m_video ? m_video->Format().size : imagekit::Size{}; }
  // Of the frame that was decoded last; 32 means that it has alpha of its own.
  int LastBitCount() const { return m_lastBitCount; }

  // A number past the end becomes 0 when it is rendered.
  int CurrentFrame() const { return m_currentFrame; }
  void SetCurrentFrame(int frame) { m_currentFrame = frame; }

  // The matte is not owned, and may be null. The mode is that of the player which serves as the matte.
  void SetMatte(ClipPlayer* matte);
  void SetMatteMode(MatteMode mode) { m_matteMode = mode; }
  // Without a matte, frames that have alpha of their own are then grabbed with alpha 0.
  void SetClearAlpha(bool clear) { m_clearAlpha = clear; }

  // The current frame straight into rows of the clip's own size, with no frame between, for a clip whose one video
  // stream is Motion JPEG that we decode and that has no matte. False otherwise: the frame is then to be grabbed.
  bool DecodeCurrentInto(const imagekit::PixelRows<uint8_t>& rows);
  // The current frame at 3 or 4 bytes a pixel, fitted into the size on white. False when it, or the frame of a matte
  // that has video, cannot be decoded, and the pixels are then undefined. `into` lends its memory: a frame of the
  // clip's own size at 4 bytes is decoded straight into it, so that grabbing frame after frame allocates nothing.
  bool GrabFrame(GrabbedFrame& into, int width, int height, int bytesPerPixel,
                 PlayOverlay overlay = PlayOverlay::kWithout);
  // The same in fresh memory; nothing on failure.
  std::optional<GrabbedFrame> GrabFrame(int width, int height, int bytesPerPixel,
                                        PlayOverlay overlay = PlayOverlay::kWithout);
  void PreloadFrames();

  // Starts at the key frame at or before `first`, and gives the frames written. Refuses to replace the open clip or its
  // matte.
  std::optional<FrameRange> ExportRange(const std::string& path, int first, int last,
                                        const SampleProgress& progress = {});
  // What this player, as the matte of another, lays on that one's frames, so that an export of those frames keeps its
  // matte in step. Refuses to replace the open clip.
  bool ExportAsMatte(const std::string& path, FrameRange frames, const SampleProgress& progress = {});

 protected:
  // The current frame under its matte, in its own size. `frame` lends its memory.
  bool RenderFrame(Frame& frame);
  void WrapCurrentFrame();
  bool HasVideoStreams() const { return !m_streams.empty(); }
  bool HasDecoder() const { return m_video != nullptr; }

  // Follows a change of clip or matte.
  virtual void OnSourceChanged() {}

 private:
  void Release();
  void TakeStreams(AviLayout layout);
  bool DecodeCurrent(Frame& frame);
  bool ApplyAsMatte(int position, Frame& frame);
  bool IsOpenClip(const std::string& path) const;

  AviLibrary m_library;
  std::string m_path;
  ComPtr<IAVIFile> m_file;
  std::vector<VideoStream> m_streams;
  VideoStream* m_video = nullptr;  // the first with a decoder, which the frame numbers refer to
  int m_currentFrame = 0;
  int m_lastBitCount = 0;
  bool m_clearAlpha = false;
  ClipPlayer* m_matte = nullptr;
  MatteMode m_matteMode = MatteMode::kMultiply;
  Frame m_matteFrame;  // kept for its memory only
};
