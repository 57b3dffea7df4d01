// A still's way into a file or the host's scene, and the canvas's way to a still. All pictures have 32 bits.
#pragma once

#include "host/application.h"
#include "imagekit/image.h"

// On the wire 0 is opaque.
void InvertAlpha(imagekit::Image& still);

// As TGA, TIFF, JPG or BMP by the path's extension, or by the other one when the path's names none of these.
bool WriteStillFile(const imagekit::Image& still, const std::string& path, const std::string& otherExtension = {});

// Hands the file to the active canvas's scene and deletes it; without a scene nothing happens. An object gets the name.
void ImportStillFile(CTamsoApplication& host, const std::string& path, ImportKind kind, const std::string& name);

// The active canvas as it looks with square pixels at that size; empty when there is none. It is left as it was.
imagekit::Image CaptureCanvas(CTamsoApplication& host, imagekit::Size size);
