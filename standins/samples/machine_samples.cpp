/*
 * Saves two machine files: a grey thumbnail of the bay at dawn, and a message that uses fonts 1
 * and 4.
 */
#include "framework/path.h"
#include "standins/host/picture_file.h"
#include "standins/samples/machine/machine_files.h"
#include "standins/samples/samples.h"

namespace standin {
namespace {

// In the machine's eight levels of grey.
machine_files::Thumbnail GreyThumbnail(const std::string& description, const Picture& picture) {
  machine_files::Thumbnail thumbnail{description, "bay, grey", picture.width, picture.height};
  // Green stands in for brightness. Dividing before doubling keeps the result even: 255 gives 0,
  // 128 gives 127 / 32 * 2 = 6, and 0 gives 14.
  for (const uint8_t green : picture.ToBytes("G")) thumbnail.pixels.push_back((255 - green) / 32 * 2);
  return thumbnail;
}

}  // namespace

void WriteSampleMachineFiles(const std::string& folder) {
  SaveFile(JoinPath(folder, ".0100"), Build(GreyThumbnail("Bay, archive", Landscape(Daytime::kDawn, 128, 96))));
  SaveFile(JoinPath(folder, ".0101"), Build(machine_files::Message{"Election strap", "politics", {1, 4}}));
}

}  // namespace standin
