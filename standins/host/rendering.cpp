#include "standins/host/rendering.h"

#include "framework/handle.h"
#include "standins/host/scene.h"

namespace standin {
namespace {

COLORREF ToColorRef(uint32_t color) { return RGB(color >> 16 & 0xFF, color >> 8 & 0xFF, color & 0xFF); }

long ShiftAt(const std::vector<KeyFrame>& keys, long frame) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (frame >= keys[i].frame) continue;
    if (i == 0) return keys[i].shift;
    const KeyFrame &from = keys[i - 1], &to = keys[i];
    return from.shift + MulDiv(to.shift - from.shift, frame - from.frame, to.frame - from.frame);
  }
  return keys.empty() ? 0 : keys.back().shift;
}

RECT Place(const Scene& scene, const RECT& box, long shift) {
  return {MulDiv(box.left + shift, scene.width, kSheetWidth), MulDiv(box.top, scene.height, kSheetHeight),
          MulDiv(box.right + shift, scene.width, kSheetWidth), MulDiv(box.bottom, scene.height, kSheetHeight)};
}

void DrawNode(HDC dc, const Scene& scene, const Node& node, long frame, long parentShift) {
  const long shift = parentShift + ShiftAt(node.keyFrames, frame);
  const RECT box = Place(scene, node.box, shift);
  if (node.type == kPanelNode) Fill(dc, box, node.color);
  if (node.type == kImageNode) node.image.Paint(dc, box);
  if (node.type == kTextNode) Write(dc, box, node.text, node.color, (box.bottom - box.top) * 3 / 4, FW_BOLD);
  for (const Node& child : node.children) DrawNode(dc, scene, child, frame, shift);
}

void DrawBackground(HDC dc, const Scene& scene) {
  for (long y = 0; y < scene.height; ++y)
    Fill(dc, {0, y, scene.width, y + 1}, Blend(scene.topColor, scene.bottomColor, 1.0 * y / scene.height));
  const Picture& picture = scene.background;
  const long left = (scene.width - picture.width) / 2, top = (scene.height - picture.height) / 2;
  picture.Paint(dc, scene.fitBackground ? RECT{0, 0, scene.width, scene.height}
                                        : RECT{left, top, left + picture.width, top + picture.height});
}

}  // namespace

uint32_t Blend(uint32_t from, uint32_t to, double share) {
  uint32_t blend = 0xFF000000;
  for (const int shift : {0, 8, 16}) {
    const int start = from >> shift & 0xFF, end = to >> shift & 0xFF;
    blend |= static_cast<uint32_t>(start + (end - start) * share) << shift;
  }
  return blend;
}

void Fill(HDC dc, const RECT& box, uint32_t color) {
  FillRect(dc, &box, UniqueBrush(CreateSolidBrush(ToColorRef(color))).get());
}

void Write(HDC dc, RECT box, const std::string& text, uint32_t color, int height, int weight) {
  const UniqueFont font(
      CreateFont(-height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Arial"));
  const SelectedObject selected(dc, font.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ToColorRef(color));
  DrawText(dc, text.c_str(), -1, &box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

Picture RenderScene(const Scene& scene, long frame) {
  return Picture::Draw(scene.width, scene.height, [&](HDC dc) {
    DrawBackground(dc, scene);
    for (const Node& node : scene.nodes) DrawNode(dc, scene, node, frame, 0);
  });
}

}  // namespace standin
