/*
 * Carries a picture from a graphics machine's file to the host in two steps: the pixels are
 * decoded and saved as a temporary Targa file, and the host imports that file as an object. Only a
 * complete conversion leads on to the scene. A temporary path that cannot be used throws, while a
 * file that is no picture ends quietly.
 */
#include "browser/remote/orrelan_picture.h"

#include "framework/file.h"
#include "host/application.h"
#include "media/imaging/orrelan_files.h"
#include "resources/names.h"

namespace {

void TurnKeyIntoAlpha(Bytes& pixels) {
  // The fourth byte of each pixel is turned round: key 0 becomes alpha 255, and key 255 becomes
  // alpha 0.
  for (size_t key = 3; key < pixels.size(); key += 4) pixels[key] = 255 - pixels[key];
}

bool ConvertToTarga(CTamsoApplication& host, const std::string& path, const std::string& targaPath) {
  COrrelanImageFile file;
  if (!COrrelanImageFile::IsImageFile(path) || !file.ReadHeader(path)) return false;
  std::optional<Bytes> pixels = file.ReadPixels(path);
  const std::unique_ptr<CTamsoImage> image = pixels ? host.Image() : nullptr;
  if (!image) return false;
  TurnKeyIntoAlpha(*pixels);
  image->FromRGBA(*pixels, file.Width(), file.Height(), "BGRA");
  // A host that could not save the whole file leaves what it wrote, which is no picture to import.
  return image->Save(targaPath, R"(format="tga")") && PathExists(targaPath);
}

}  // namespace

void ImportOrrelanPicture(CTamsoApplication& host, const std::string& path, const std::string& name) {
  const TemporaryFile targa(fixed_path::kOrrelanPictureForHost);
  if (!targa.IsOurs()) throw std::runtime_error("Cannot write to " + targa.Path());
  const std::unique_ptr<CTamsoScene> scene = ConvertToTarga(host, path, targa.Path()) ? host.ActiveScene() : nullptr;
  if (!scene) return;
  scene->ImportFile(ImportKind::kObject, targa.Path());
  if (const auto object = scene->GetActiveObject()) object->SetName(name);
}
