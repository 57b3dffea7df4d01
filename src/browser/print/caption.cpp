#include "browser/print/caption.h"

#include <algorithm>

#include "framework/controls.h"
#include "imagekit/bitmap.h"

namespace {

constexpr SIZE kLargestCaption{640, 128};

// A memory device context with the captions' font.
class CTextDC {
 public:
  UniqueBitmap RenderText(const std::string& text) const {
    const RECT box = Measure(text);
    UniqueBitmap bitmap(CreateCompatibleBitmap(m_screen, box.right, box.bottom));
    const SelectedObject selection(m_dc.get(), bitmap.get());
    ExtTextOut(m_dc.get(), 0, 0, ETO_OPAQUE, &box, text.data(), static_cast<UINT>(text.size()), nullptr);
    return bitmap;
  }

 private:
  RECT Measure(const std::string& text) const {
    SIZE extent{};
    GetTextExtentPoint32(m_dc.get(), text.data(), static_cast<int>(text.size()), &extent);
    imagekit::Require(extent.cx > 0 && extent.cy > 0, imagekit::kBadArgument);
    return {0, 0, std::min(extent.cx, kLargestCaption.cx), std::min(extent.cy, kLargestCaption.cy)};
  }

  const CClientDC m_screen{nullptr};
  const UniqueDC m_dc{CreateCompatibleDC(m_screen)};
  const UniqueFont m_font = CreatePointFont(12, "Arial");
  const SelectedObject m_fontSelection{m_dc.get(), m_font.get()};
};

}  // namespace

CISImageEx RenderCaption(const std::string& text) {
  CISImageEx caption;
  imagekit::Attempt([&] { caption = CISImageEx(imagekit::BitmapToRGB(CTextDC().RenderText(text).get())); });
  return caption;
}
