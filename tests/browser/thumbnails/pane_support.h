// Looking at the thumbnail pane, and making files for it. Colours are 0xRRGGBB.
#pragma once

#include "browser/frame/child_frame.h"
#include "tests/support/operator/module_test.h"
#include "tests/support/pictures/pictures.h"

// Below 2 for a placeholder.
int ImageIndexOf(HWND pane, int row);
// What the control would draw for the item now.
standin::Picture PictureOf(HWND pane, int row);
imagekit::Image ToImage(const standin::Picture& picture);
bool IsNear(uint32_t color, uint32_t other);
// Until the middle of the item's picture has the colour.
void AwaitColor(const ui::ListView& pane, const std::string& name, uint32_t color);

Bytes PlainJpeg(uint32_t color, imagekit::Size size = kThumbnailSize);
// The test picture at 9000 x 9000 and 16 bits in a Targa file, in runs of 128 pixels that keep to their rows: 1.9 MB,
// which would take 309 MiB whole.
Bytes LargeRunCodedTarga();

// A browser made of the test program's own code, on the host's thread, so that its pane can be called directly.
class LinkedBrowser {
 public:
  LinkedBrowser(standin::Host& host, const std::string& folder);
  ~LinkedBrowser();

  ui::ListView Pane() const { return ui::ListView(dynamic_cast<CWnd&>(*m_frame->GetImageView()).Handle()); }
  void Call(const std::function<void(IThumbnailPane&)>& calls);

 private:
  standin::Host& m_host;
  CWnd m_window;
  std::optional<CQuorvaneChildFrame> mutable m_frame;
};
