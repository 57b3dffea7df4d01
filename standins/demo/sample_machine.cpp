/*
 * Writes the drives of the demonstration's graphics machine from the sample messages, with fonts
 * and pictures added, and configures a connection to it. Both public functions use the same
 * address constant, which is what makes the connection lead to this machine. The root folder's
 * existence is the sole sign that the drives are written, so it has to be deleted before changed
 * content shows up.
 */
#include "standins/demo/sample_machine.h"

#include "framework/file.h"
#include "framework/path.h"
#include "framework/text.h"
#include "media/util/folders.h"
#include "standins/host/host.h"
#include "standins/samples/machine/machine_files.h"
#include "standins/samples/samples.h"

namespace standin {
namespace {

constexpr char kAddress[] = "127.0.0.3";
constexpr char kDrives[] = R"(C:\StudioMachine)";

// The file name is nothing but an extension: folder D\MACHINE and number 3 give
// C:\StudioMachine\D\MACHINE\.0003. The folders on the way are created.
std::string PathFor(const std::string& folder, int number) {
  const std::string path = JoinPath(JoinPath(kDrives, folder), Format(".%04d", number));
  CreatePathFolders(path);
  return path;
}

// WriteShow refers to these fonts by number, so the two lists have to agree.
void WriteFonts() {
  const std::pair<int, const char*> fonts[] = {{3, "Headline Bold"}, {7, "Name Strap"}, {12, "Table Figures"}};
  for (const auto& [number, name] : fonts)
    SaveFile(PathFor(R"(D\MACHINE)", number), machine_files::Build(machine_files::Thumbnail{.description = name}));
}

void WriteShow(const std::string& samples, const std::string& folder, std::initializer_list<int> messages) {
  for (const int number : messages) {
    // Message 4 is read from 00000004.tms, gets fonts 3 and 7 and is saved as .0104; message 5
    // gets fonts 3 and 12 and becomes .0105.
    Scene scene = LoadMessage(JoinPath(samples, Format("%08d.tms", number)));
    scene.fonts = {3, static_cast<uint16_t>(number < 5 ? 7 : 12)};
    SaveMachineMessage(PathFor(folder, 100 + number), scene);
  }
}

void WritePicture(const std::string& path, Picture picture) {
  for (uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFF;  // a key of 0 is opaque
  SaveFile(path, machine_files::Build(machine_files::Picture{
                     .width = picture.width, .height = picture.height, .pixels = picture.ToBytes("ABGR")}));
}

}  // namespace

MachineSetup PrepareSampleMachine(const std::string& samples) {
  if (!PathExists(kDrives)) {
    WriteFonts();
    WriteShow(samples, R"(D\NEWS)", {1, 2, 3, 4, 8});
    WriteShow(samples, R"(D\TABLES)", {5, 6, 7});
    WritePicture(PathFor(R"(D\NEWS)", 900), Landscape(Daytime::kDawn, 320, 240));
    WritePicture(PathFor(R"(E\PICTURES)", 901), Landscape(Daytime::kNight, 320, 240));
  }
  return {.address = kAddress, .folder = kDrives};
}

void PresetMachineConnection() { AddConnection(Format("Studio Machine^%s^Orrelan^^^Never Use Default^", kAddress)); }

}  // namespace standin
