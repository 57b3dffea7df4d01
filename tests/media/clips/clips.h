// Clips that ffmpeg makes and reads.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>

#include "framework/text.h"
#include "media/clips/clip_player.h"
#include "tests/support/scratch.h"

// Raw codings lose nothing, so tests can demand equal bytes.
inline constexpr char kRaw24[] = "-c:v rawvideo -pix_fmt bgr24";
inline constexpr char kRaw32[] = "-c:v rawvideo -pix_fmt bgra";
inline constexpr char kJpeg[] = "-c:v mjpeg -q:v 2 -pix_fmt yuvj422p";

// Red grows to the right, green downwards and blue by 20 a frame, so any swap, flip or wrong frame shows.
inline constexpr char kRamps[] = "r=X*255/W:g=Y*255/H:b=N*20:a=40+X";

// Tests also fill this by position, as in {64, 48, 14, ...}, so the order of the fields matters.
struct ClipShape {
  int width = 66;  // rows of 24 bits need padding
  int height = 48;
  int frames = 10;
  std::string pixels = kRamps;
};

inline std::string RunFfmpeg(const ScratchFolder& folder, const std::string& arguments) {
  return folder.Run("ffmpeg -v error -nostdin -y " + arguments);
}

inline std::string WriteClip(const ScratchFolder& folder, const std::string& name, const std::string& coding,
                             const ClipShape& shape = {}) {
  // The command runs inside the folder, so the bare name lands there. The pixel formulas stand
  // within single quotes, and a comma in them needs a backslash, or it would end the filter.
  RunFfmpeg(folder,
            Format("-f lavfi -i 'nullsrc=r=30:s=%dx%d,trim=end_frame=%d,format=gbrap,geq=%s' %s %s", shape.width,
                   shape.height, shape.frames, shape.pixels.c_str(), coding.c_str(), name.c_str()));
  return folder / name;
}

inline std::string ProbeClip(const ScratchFolder& folder, const std::string& entries, const std::string& name) {
  // xargs joins the lines with spaces, so three packets read as "K_ __ __".
  return folder.Run("ffprobe -v error -of csv=p=0 -show_entries " + entries + " " + name + " | xargs echo -n");
}

class ClipTest : public testing::Test {
 protected:
  std::string Ffmpeg(const std::string& arguments) const { return RunFfmpeg(folder, arguments); }

  std::string MakeClip(const std::string& name, const std::string& coding, const ClipShape& shape = {}) const {
    return WriteClip(folder, name, coding, shape);
  }

  // All frames, one after the other.
  Bytes DecodeWithFfmpeg(const std::string& name) const {
    // Each call overwrites frames.raw. The layout, blue first with 4 bytes a pixel, is that of
    // Grab's default.
    Ffmpeg("-i " + name + " -f rawvideo -pix_fmt bgra frames.raw");
    return ReadBytes(folder / "frames.raw");
  }

  std::string Probe(const std::string& entries, const std::string& name) const {
    return ProbeClip(folder, entries, name);
  }

  // Empty when the frame cannot be had.
  static Bytes Grab(ClipPlayer& clip, int frame, int bytesPerPixel = 4) {
    clip.SetCurrentFrame(frame);
    const auto [width, height] = clip.FrameSize();
    return clip.GrabFrame(width, height, bytesPerPixel).value_or(GrabbedFrame()).pixels;
  }

  static Bytes GrabAll(ClipPlayer& clip) {
    ByteWriter frames;
    // A frame that cannot be had adds nothing, so the total comes out short and LargestDifference
    // reports INT_MAX.
    for (int frame = 0; frame < clip.Length(); ++frame) frames.Append(Grab(clip, frame));
    return frames.Take();
  }

  static int LargestDifference(ByteSpan a, ByteSpan b) {
    // Nothing at all counts as different too, so two failed decodings cannot pass as equal.
    if (a.empty() || a.size() != b.size()) return INT_MAX;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
  }

  // Declared before the player, so that the player is destroyed first and the folder outlives it.
  const ScratchFolder folder;
  ClipPlayer player;
};
