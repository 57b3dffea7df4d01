// A clip's frame on its way into a picture file.
#pragma once

#include "media/clips/clip_player.h"

// The current frame at 32 bits, blue first. Nothing when it cannot be decoded.
std::optional<imagekit::Image> GrabImage(ClipPlayer& player, imagekit::Size size);

// The frame is one that GrabImage gave. At a depth of 24 its alpha is left out.
bool WriteFrameAsTarga(const std::string& path, imagekit::Image frame, int depth = 32);
