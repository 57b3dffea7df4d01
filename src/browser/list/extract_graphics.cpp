#include "browser/list/extract_graphics.h"

#include <set>

#include "framework/ansi.h"
#include "framework/error.h"
#include "framework/path.h"
#include "framework/text.h"
#include "media/util/folders.h"

namespace {

// An object may be called anything, and many may be called the same.
class FileTitles {
 public:
  std::string NewTitle(const std::string& objectName) {
    const std::string plain = MakePlain(objectName);
    std::string title = plain;
    for (int number = 2; !m_taken.insert(FoldCase(title)).second; ++number)
      title = Format("%s (%d)", plain.c_str(), number);
    return title;
  }

 private:
  static std::string MakePlain(std::string name) {
    for (char& c : name) {
      if (!IsPlainFileName(std::string{'_', c})) c = '_';
    }
    return IsPlainFileName(name) ? name : '_' + name;
  }

  std::set<std::string> m_taken;
};

Bytes ToRgbWithKey(ByteSpan bgra) {
  Bytes pixels(bgra.begin(), bgra.end());
  for (size_t i = 0; i + 4 <= pixels.size(); i += 4) {
    std::swap(pixels[i], pixels[i + 2]);
    pixels[i + 3] = 255 - pixels[i + 3];
  }
  return pixels;
}

// The rows come from the bottom up and go back in that order, so the host flips them as it saves.
void SaveGraphic(CTamsoApplication& host, const CTamsoImage& source, const std::string& path,
                 const std::string& format) {
  const HostPixels pixels = source.GetImageData();
  const auto image = pixels.bytes.empty() ? nullptr : host.Image();
  if (!image) return;
  image->FromRGBA(ToRgbWithKey(pixels.bytes), pixels.width, pixels.height);
  if (!image->Save(path, Format("format=%s flip=1", format.c_str())))
    throw std::runtime_error("Cannot write to " + path);
}

}  // namespace

void ExtractGraphics(CTamsoApplication& host, const std::string& message, const GraphicsTarget& target) {
  const std::string folder = JoinPath(target.folder, GetFileTitle(message) + "_Graphics\\");
  if (!GuardQuietly([&] { host.Open(message); }) || !CreatePathFolders(folder)) return;
  const auto scene = host.ActiveScene();
  if (!scene) return;

  FileTitles titles;
  scene->ForEachNode([&](const CTamsoObject& node) {
    const auto element = node.GetType() == kImageObjectType ? node.Element(0) : nullptr;
    if (const auto image = element ? element->GetRGBAImage() : nullptr)
      SaveGraphic(host, *image, folder + titles.NewTitle(node.GetName()) + '.' + target.format, target.format);
  });
}
