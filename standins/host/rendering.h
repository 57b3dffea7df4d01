// The strokes that scenes and the canvas window are drawn with. Colours are 0xRRGGBB.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace standin {

// The opaque colour that lies `share` (0 to 1) of the way between the two.
uint32_t Blend(uint32_t from, uint32_t to, double share);
void Fill(HDC dc, const RECT& box, uint32_t color);
void Write(HDC dc, RECT box, const std::string& text, uint32_t color, int height, int weight = FW_NORMAL);

}  // namespace standin
