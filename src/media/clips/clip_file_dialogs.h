// The questions about files that the clip preview asks.
#pragma once

#include <functional>

#include "framework/file_dialog.h"
#include "media/clips/image_sequence.h"

std::optional<std::string> SelectClipFile(HWND owner);

// Asks for the first and the last file, and tells the operator when they make no sequence.
std::optional<ImageSequence> SelectImageSequence(HWND owner);

class CExportDialog : private CFileDialog {
 public:
  enum class Offer { kClip, kClipOrTarga };
  using FilesOfOutput = std::function<std::vector<std::string>(const std::string& path)>;

  explicit CExportDialog(Offer offer);

  // A path that ends in one of the offered extensions. The operator has agreed to replace the files that it stands for.
  std::optional<std::string> ChooseOutput(HWND owner, const FilesOfOutput& filesOf);

 private:
  const std::string& GetDefaultExt() const { return ChosenType().extension; }
  bool HasOfferedExtension(const std::string& path) const;

  const Offer m_offer;
};
