#pragma once

#include <functional>

#include "media/clips/clip_marks.h"
#include "media/clips/video_stream.h"

// Told before each sample how many of how many are written. False stops the writing, and nothing takes the path.
using SampleProgress = std::function<bool(int written, int count)>;

// Where an export of the frames from `first` on begins: at the key frame at or before it, else at `first` itself.
int ExportStart(const VideoStream& source, int first);

// Copies the samples of the frames, unchanged, into a new clip. A failure leaves whatever lay under the path.
bool ExportSamples(VideoStream& source, FrameRange frames, const std::string& path,
                   const SampleProgress& progress = {});

// Into a new clip, frame for frame, what this matte lays on the frames of a clip: its frame of the same number, and
// past its end its first frame. Samples are copied unchanged where they can be decoded in that order, and otherwise the
// frames are coded anew as Motion JPEG. A failure leaves whatever lay under the path.
bool ExportMatteSamples(VideoStream& matte, FrameRange frames, const std::string& path,
                        const SampleProgress& progress = {});
