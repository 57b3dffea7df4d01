/*
 * Reads the pictures out of the thumbnail pane, makes sample files for it, and runs a browser
 * built from the test program's own code. Whatever touches the pane's image list or the linked
 * browser goes through the host's Run, which carries it out on the host's thread and returns when
 * it is done. A test writes its files, creates the browser and then waits for colours, since the
 * pictures arrive in the background.
 */
#include "tests/browser/thumbnails/pane_support.h"

#include "framework/text.h"
#include "imagekit/jpeg.h"

Bytes LargeRunCodedTarga() {
  constexpr int kSide = 9000, kLongestRun = 128;
  const imagekit::Image quarters = TestPicture({2, 2});
  ByteWriter tga;
  // The 18 bytes of a Targa header: type 10 for run-coded colour, the sides, 16 bits a pixel, and
  // 0x20 for rows from the top down.
  tga.Zeros(2).Byte(10).Zeros(9).Little<uint16_t>(kSide).Little<uint16_t>(kSide).Byte(16).Byte(0x20);
  for (int y = 0; y < kSide; ++y) {
    for (int half = 0; half < 2; ++half) {
      const uint8_t* const color = quarters.Pixel(half, y >= kSide / 2);
      const uint16_t pixel = (color[0] >> 3) << 10 | (color[1] >> 3) << 5 | color[2] >> 3;
      // Half a row is 4500 pixels: 35 runs of 128 and one of 20. The top bit marks a run and the
      // other seven hold its length less one, so the last is 0x93.
      for (int left = kSide / 2; left > 0; left -= kLongestRun)
        tga.Byte(static_cast<uint8_t>(0x80 | (std::min(left, kLongestRun) - 1))).Little<uint16_t>(pixel);
    }
  }
  return tga.Take();
}

int ImageIndexOf(HWND pane, int row) {
  LVITEM item{.mask = LVIF_IMAGE, .iItem = row};
  ui::Ask(pane, LVM_GETITEM, 0, &item);
  return item.iImage;
}

standin::Picture PictureOf(HWND pane, int row) {
  return standin::Host::Current().Run([&] {
    return standin::Picture::Draw(kThumbnailSize.width, kThumbnailSize.height, [&](HDC dc) {
      ImageList_Draw(ListView_GetImageList(pane, LVSIL_NORMAL), ImageIndexOf(pane, row), dc, 0, 0, ILD_NORMAL);
    });
  });
}

imagekit::Image ToImage(const standin::Picture& picture) {
  return {picture.ToBytes("RGB"), {picture.width, picture.height}, 24};
}

bool IsNear(uint32_t color, uint32_t other) {
  // Compares red, green and blue one by one and ignores the top byte. A difference of up to 5
  // passes, as JPEG does not keep colours exactly.
  return std::ranges::all_of(
      std::array{0, 8, 16}, [=](int shift) { return std::abs(uint8_t(color >> shift) - uint8_t(other >> shift)) < 6; });
}

void AwaitColor(const ui::ListView& pane, const std::string& name, uint32_t color) {
  // The row is looked up again at each try, because items may still come and move. The point 50,
  // 37 is the middle of a thumbnail of 100 x 75.
  ui::Await(Format("%s in %06X", name.c_str(), color),
            [&] { return IsNear(PictureOf(pane, pane.IndexOf(name)).At(50, 37), color); });
}

Bytes PlainJpeg(uint32_t color, imagekit::Size size) {
  return imagekit::WriteJPEG(
      ToImage(standin::Picture::Generate(size.width, size.height, [=](int, int) { return color; })));
}

LinkedBrowser::LinkedBrowser(standin::Host& host, const std::string& folder) : m_host(host) {
  // The setting has to be there before the frame restores its settings below, for that is how the
  // browser gets its folder.
  standin::WriteSetting("LastOpenFolder", folder);
  host.Run([&] {
    CTamsoApplication application;
    application.Attach(host.Application());
    m_window.Create(nullptr, {.style = WS_POPUP | WS_VISIBLE, .rect = {0, 0, 800, 700}});
    m_frame.emplace(application).CreateFrame(m_window);
    m_frame->InitialUpdateFrame();
    m_frame->RestoreSettings();
  });
}

LinkedBrowser::~LinkedBrowser() {
  m_host.Run([this] {
    // The window goes first, while the frame object still exists to take part in its destruction.
    // Both go on the thread that made them.
    m_window.DestroyWindow();
    m_frame.reset();
  });
}

void LinkedBrowser::Call(const std::function<void(IThumbnailPane&)>& calls) {
  m_host.Run([&] { calls(*m_frame->GetImageView()); });
}
