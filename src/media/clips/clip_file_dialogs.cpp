#include "media/clips/clip_file_dialogs.h"

#include <algorithm>

#include "framework/error.h"
#include "framework/file.h"
#include "framework/path.h"

namespace {

using FileTypes = std::vector<CFileDialog::FileType>;

FileTypes OutputTypes(CExportDialog::Offer offer) {
  FileTypes types{{"AVI File (*.avi)", ".avi"}};
  if (offer == CExportDialog::Offer::kClipOrTarga) types.push_back({"TGA Sequence (*.tga)", ".tga"});
  return types;
}

std::nullopt_t Refuse(HWND owner, const char* reason) {
  ShowMessage(owner, reason);
  return std::nullopt;
}

bool MayReplace(HWND owner, const std::vector<std::string>& paths) {
  const auto existing = std::ranges::find_if(paths, PathExists);
  return existing == paths.end() || ShowMessage(owner, *existing + " already exists.\nDo you want to replace it?",
                                                MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

std::optional<std::string> SelectClipFile(HWND owner) {
  CFileDialog dialog(CFileDialog::Purpose::kOpen, {{"Clip Files (*.avi)", ".avi"}});
  dialog.SetTitle("Select Clip File");
  return dialog.DoModal(owner);
}

std::optional<ImageSequence> SelectImageSequence(HWND owner) {
  CFileDialog dialog(CFileDialog::Purpose::kOpen, {{"TGA Files (*.tga)", ".tga"},
                                                   {"TIFF Files (*.tif)", ".tif"},
                                                   {"JPG Files (*.jpg)", ".jpg"},
                                                   {"Bitmap Files (*.bmp)", ".bmp"}});
  dialog.SetTitle("Select First File");
  const std::optional<std::string> first = dialog.DoModal(owner);
  if (!first) return std::nullopt;
  if (!FindSequenceNumber(*first)) return Refuse(owner, "File name must contain a sequence number");

  dialog.SetTitle("Select Last File");
  const std::optional<std::string> last = dialog.DoModal(owner);
  if (!last) return std::nullopt;
  const std::optional<ImageSequence> sequence = SequenceBetween(*first, *last);
  if (!sequence) return Refuse(owner, "Invalid File, numeric portion not the same as first file");
  if (sequence->numbers.Count() < 2) return Refuse(owner, "First file must have a lower number than last file");
  return sequence;
}

// The system's own overwrite question would be about the name as it was typed.
CExportDialog::CExportDialog(Offer offer)
    : CFileDialog(Purpose::kSave, OutputTypes(offer), OFN_HIDEREADONLY), m_offer(offer) {}

std::optional<std::string> CExportDialog::ChooseOutput(HWND owner, const FilesOfOutput& filesOf) {
  while (std::optional<std::string> path = DoModal(owner)) {
    if (!HasOfferedExtension(*path)) *path += GetDefaultExt();
    if (MayReplace(owner, filesOf(*path))) return path;
  }
  return std::nullopt;
}

bool CExportDialog::HasOfferedExtension(const std::string& path) const {
  return std::ranges::any_of(OutputTypes(m_offer),
                             [&path](const FileType& type) { return HasExtension(path, type.extension); });
}
