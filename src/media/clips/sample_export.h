#pragma once

#include "media/clips/video_stream.h"

// Copies the samples, unchanged, into a new clip that begins with the key frame at or before `first`. A failure leaves
// whatever lay under the path.
bool ExportSamples(VideoStream& source, int first, int last, const std::string& path);
