#pragma once

#include <string>

#include "media/imaging/image_ex.h"

// Black on white, just as large as the text. What lies beyond 640 x 128 pixels is cut off on the right and below. The
// picture is empty when the text cannot be rendered.
CISImageEx RenderCaption(const std::string& text);
