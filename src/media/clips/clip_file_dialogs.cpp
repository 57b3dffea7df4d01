/*
 * Asks the operator for a clip to open, for the first and last image of a numbered sequence, or
 * for a place to export to. An empty result means that the operator gave up or, for a sequence,
 * that the choice was refused with a message. The export dialog comes back until a path is agreed
 * on or the dialog is cancelled.
 */
#include "media/clips/clip_file_dialogs.h"

#include <algorithm>

#include "framework/error.h"
#include "framework/file.h"
#include "framework/path.h"
#include "framework/text.h"

namespace {

using FileTypes = std::vector<CFileDialog::FileType>;

// Serves both the dialog's list and the check of a typed extension, so the two cannot drift apart.
FileTypes OutputTypes(CExportDialog::Offer offer) {
  FileTypes types{{"AVI File (*.avi)", ".avi"}};
  if (offer == CExportDialog::Offer::kClipOrTarga) types.push_back({"TGA Sequence (*.tga)", ".tga"});
  return types;
}

// The result converts to an empty optional of any type, so a caller can show the reason and return
// in one statement.
std::nullopt_t Refuse(HWND owner, const char* reason) {
  ShowMessage(owner, reason);
  return std::nullopt;
}

constexpr size_t kMostNamesAsked = 10;

// Every file that exists, up to a screenful of names.
std::string ReplaceQuestion(const std::vector<std::string>& existing) {
  if (existing.size() == 1) return existing.front() + " already exists.\nDo you want to replace it?";
  std::string question;
  for (size_t index = 0; index < std::min(existing.size(), kMostNamesAsked); ++index)
    question += existing[index] + "\n";
  // With 13 existing files, ten are named and the line reads "and 3 more files".
  if (existing.size() > kMostNamesAsked)
    question += Format("and %d more files\n", static_cast<int>(existing.size() - kMostNamesAsked));
  return question + "already exist.\nDo you want to replace them?";
}

bool MayReplace(HWND owner, const std::vector<std::string>& paths) {
  std::vector<std::string> existing;
  std::ranges::copy_if(paths, std::back_inserter(existing), PathExists);
  // The second button, No, is the default, so pressing Enter by habit replaces nothing. With no
  // existing file there is no question.
  return existing.empty() ||
         ShowMessage(owner, ReplaceQuestion(existing), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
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
  // Checked before the second dialog, so that nobody picks a last file for a first one that cannot
  // start a sequence.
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
  // Declining to replace files leads back to the dialog for another name. Only cancelling it ends
  // the loop without a path.
  while (std::optional<std::string> path = DoModal(owner)) {
    // Appended, not substituted: "take.v2" becomes "take.v2.avi" when the clip type is chosen. It
    // has to come before filesOf, so that the question is about the names really written.
    if (!HasOfferedExtension(*path)) *path += GetDefaultExt();
    if (MayReplace(owner, filesOf(*path))) return path;
  }
  return std::nullopt;
}

// Any offered extension counts, not just the chosen type's. Where both are offered, a typed
// "take.tga" stays a sequence even with the clip type selected; where only clips are, it becomes
// "take.tga.avi".
bool CExportDialog::HasOfferedExtension(const std::string& path) const {
  return std::ranges::any_of(OutputTypes(m_offer),
                             [&path](const FileType& type) { return HasExtension(path, type.extension); });
}
