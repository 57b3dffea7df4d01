/*
 * Opens an AVI clip, decodes the frame at the current position, lays a matte on it and hands it
 * out fitted into a box, or exports a range of the clip to another file. OpenFile reads the layout
 * and then the streams; frame numbers refer to the first stream that has a decoder. A grab runs
 * from RenderFrame through DecodeCurrent to FitFrame. The matte is a second player, which is moved
 * to the same frame number and decodes into a buffer of its own.
 */
#include "media/clips/clip_player.h"

#include <algorithm>

#include "framework/file.h"
#include "imagekit/color.h"
#include "imagekit/draw.h"
#include "media/clips/sample_export.h"
#include "media/imaging/image_ex.h"
#include "media/util/module_files.h"
#include "resources/resource.h"

using imagekit::Image;
using imagekit::Size;

namespace {

constexpr size_t kMostStreams = 50;

std::optional<AviLayout> Inspect(const std::string& path) {
  std::optional<CFile> file = CFile::Open(path);
  return file ? ReadAviLayout(*file) : std::nullopt;
}

// This rounds up where the fitting rounds down; the rectangles in stored thumbnails were made the same way.
RECT PictureRect(Size picture, Size box) {
  // A picture 100 wide in a box of 105 starts at 3, where rounding down would give 2.
  const int x = (box.width - picture.width + 1) / 2, y = (box.height - picture.height + 1) / 2;
  return {x, y, x + picture.width, y + picture.height};
}

RECT DrawPlayOverlay(Image& pixels, const RECT& picture) {
  CISImageEx button;
  // Without the button the frame still goes out, and the empty rectangle tells the caller that
  // nothing was drawn.
  if (button.LoadMemory(LoadBinaryResource("BINARY_DATA", IDR_PLAY_OVERLAY)) != imagekit::kOk) return {};
  Image blueFirst = imagekit::ToRGB(button.GetImage());
  // The frame is blue first and the kit's pictures are red first, so the button is swapped before
  // it is laid on.
  imagekit::SwapRedBlue24(blueFirst.Pixels());
  const RECT place{picture.left, picture.bottom - button.Height(), picture.left + button.Width(), picture.bottom};
  imagekit::OverlayImage(pixels, blueFirst, {place.left, place.top}, 1.0);
  return place;
}

GrabbedFrame Grab(Frame frame, Size box, int depth, PlayOverlay overlay) {
  FittedFrame fitted = FitFrame(std::move(frame), box, depth);
  const RECT picture = PictureRect(fitted.pictureSize, box);
  const RECT button = overlay == PlayOverlay::kWith ? DrawPlayOverlay(fitted.pixels, picture) : RECT{};
  return {std::move(fitted.pixels).TakePixels(), picture, button};
}

}  // namespace

bool ClipPlayer::OpenFile(const std::string& path) {
  // Both the layout and the new file must be there before Release, since that gives up the clip
  // which a failure has to leave open.
  std::optional<AviLayout> layout = Inspect(path);
  ComPtr<IAVIFile> file = layout ? OpenAviFile(path) : nullptr;
  if (!file) return false;
  Release();
  m_path = path;
  m_file = std::move(file);
  TakeStreams(std::move(*layout));
  OnSourceChanged();
  return true;
}

void ClipPlayer::CloseFile() {
  Release();
  OnSourceChanged();
}

void ClipPlayer::Release() {
  // m_video points into m_streams, so it must not outlive their clearing. The streams are let go
  // before the file they came from.
  m_video = nullptr;
  m_streams.clear();
  m_file.Reset();
  m_matteFrame = {};
}

void ClipPlayer::TakeStreams(AviLayout layout) {
  // The index is both the stream's number in the file and the place of its key frames in the
  // layout, so the two stay paired even when an earlier stream is skipped.
  for (size_t index = 0; index < std::min(layout.keyFrames.size(), kMostStreams); ++index) {
    ComPtr<IAVIStream> stream;
    if (FAILED(AVIFileGetStream(m_file.Get(), stream.Put(), 0, static_cast<LONG>(index))) || !stream) break;
    auto video = VideoStream::Open(std::move(stream), layout.fileSize, std::move(layout.keyFrames[index]));
    if (video) m_streams.push_back(std::move(*video));
  }
  // Chosen only when the vector has stopped growing: a later push_back could move the streams and
  // leave the pointer dangling.
  const auto first = std::ranges::find_if(m_streams, &VideoStream::HasDecoder);
  if (first != m_streams.end()) m_video = &*first;
}

void ClipPlayer::SetMatte(ClipPlayer* matte) {
  m_matte = matte;
  OnSourceChanged();
}

void ClipPlayer::WrapCurrentFrame() {
  if (m_video && m_currentFrame >= m_video->End()) m_currentFrame = 0;
}

// Each video stream covers those before it.
bool ClipPlayer::DecodeCurrent(Frame& frame) {
  WrapCurrentFrame();
  // Runs from the last stream to the first, so the topmost one that can decode this frame wins and
  // the lower ones serve as a fallback.
  for (auto stream = m_streams.rbegin(); stream != m_streams.rend(); ++stream) {
    if (const std::optional<int> depth = stream->Decode(m_currentFrame, frame)) {
      m_lastBitCount = *depth;
      return true;
    }
  }
  return false;
}

bool ClipPlayer::ApplyAsMatte(int position, Frame& frame) {
  // The position is the other player's frame number. One past the end of this clip is wrapped to 0
  // by DecodeCurrent, so a matte that is too short shows its first frame there.
  m_currentFrame = position;
  if (!DecodeCurrent(m_matteFrame)) return false;
  ApplyMatte(frame, m_matteFrame, m_matteMode);
  return true;
}

bool ClipPlayer::RenderFrame(Frame& frame) {
  if (!DecodeCurrent(frame)) return false;
  // DecodeCurrent has already wrapped m_currentFrame, so the matte gets the number of the frame
  // really decoded. A matte without a decoder is passed over and does not make the grab fail.
  if (m_matte && m_matte->HasDecoder()) return m_matte->ApplyAsMatte(m_currentFrame, frame);
  if (m_clearAlpha && frame.hasAlpha) FillAlpha(frame, 0);
  return true;
}

bool ClipPlayer::GrabFrame(GrabbedFrame& into, int width, int height, int bytesPerPixel, PlayOverlay overlay) {
  // The caller's buffer becomes the frame's memory if it is large enough; otherwise the frame
  // starts empty.
  Frame frame = FrameIn(std::move(into.pixels), FrameSize());
  const auto grab = [&] { into = Grab(std::move(frame), {width, height}, 8 * bytesPerPixel, overlay); };
  if (RenderFrame(frame) && imagekit::Attempt(grab) == imagekit::kOk) return true;
  // After a failed decode the memory goes back to the caller, ready to be lent again.
  into.pixels = std::move(frame.pixels).TakePixels();
  return false;
}

std::optional<GrabbedFrame> ClipPlayer::GrabFrame(int width, int height, int bytesPerPixel, PlayOverlay overlay) {
  GrabbedFrame grabbed;
  if (!GrabFrame(grabbed, width, height, bytesPerPixel, overlay)) return std::nullopt;
  return grabbed;
}

bool ClipPlayer::DecodeCurrentInto(const imagekit::PixelRows<uint8_t>& rows) {
  // Further streams could cover this one, and a matte needs a whole frame to work on, so both
  // cases are left to GrabFrame.
  if (m_streams.size() != 1 || !m_video || m_matte) return false;
  WrapCurrentFrame();
  if (!m_video->DecodeInto(m_currentFrame, rows)) return false;
  m_lastBitCount = 24;
  return true;
}

void ClipPlayer::PreloadFrames() {
  for (VideoStream& stream : m_streams) {
    // After the last frame comes frame 0: with End() at 100, position 98 preloads 99 and position
    // 99 preloads 0.
    stream.Preload(m_currentFrame < stream.End() - 1 ? m_currentFrame + 1 : 0);
    stream.Preload(m_currentFrame);
  }
}

bool ClipPlayer::IsOpenClip(const std::string& path) const { return m_file && IsSameFile(path, m_path); }

std::optional<FrameRange> ClipPlayer::ExportRange(const std::string& path, int first, int last,
                                                  const SampleProgress& progress) {
  if (!m_video || IsOpenClip(path) || (m_matte && m_matte->IsOpenClip(path))) return std::nullopt;
  // Cutting `last` first lets the next line refuse a range wholly past the end: 120 to 130 in a
  // clip of 100 becomes 120 to 99.
  last = std::min(last, LastFrameNumber());
  if (first < 0 || first > last) return std::nullopt;
  // The start can move back, so the range returned may be longer than the one asked for. A matte
  // exported with it must use the returned range to stay in step.
  const FrameRange frames{ExportStart(*m_video, std::max(first, m_video->Start())), last};
  if (!ExportSamples(*m_video, frames, path, progress)) return std::nullopt;
  return frames;
}

bool ClipPlayer::ExportAsMatte(const std::string& path, FrameRange frames, const SampleProgress& progress) {
  // The range counts the other player's frames, so it is not cut to the length of this clip.
  if (!m_video || IsOpenClip(path) || frames.first < 0 || frames.Count() < 1) return false;
  return ExportMatteSamples(*m_video, frames, path, progress);
}
