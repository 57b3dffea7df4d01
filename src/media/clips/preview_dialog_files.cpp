// The clip preview's Open, Export and Import.
#include "media/clips/clip_export.h"
#include "media/clips/clip_file_dialogs.h"
#include "media/clips/clip_import.h"
#include "media/clips/clip_names.h"
#include "media/clips/import_progress.h"
#include "media/clips/preview_dialog.h"
#include "media/util/threads.h"

namespace {

std::vector<std::string> ClipAndMatte(const std::string& path) { return {path, *GetMatteFileName(path, false)}; }

bool ExportUnderWaitCursor(const ClipExport& job) {
  const CWaitCursor wait;
  return ExportClip(job);
}

}  // namespace

void CPreviewDialog::OnOpen() {
  const std::optional<std::string> path = SelectClipFile(Handle());
  if (!path) return;
  m_clipPath = *path;
  LoadClip();
}

void CPreviewDialog::OnExport() {
  const auto jobFor = [this](const std::string& path) {
    return ClipExport{m_clipPath, UsesMatte(), m_marks.RangeOrWhole(m_player.Length()), path};
  };
  const std::optional<std::string> path =
      CExportDialog(CExportDialog::Offer::kClipOrTarga).ChooseOutput(Handle(), [&](const std::string& chosen) {
        return FilesWrittenBy(jobFor(chosen));
      });
  if (path && !ExportUnderWaitCursor(jobFor(*path))) ShowMessage("Failure exporting clip");
}

void CPreviewDialog::OnImport() {
  const std::optional<ImageSequence> sequence = SelectImageSequence(Handle());
  if (!sequence || m_browserClosed) return;
  const std::optional<std::string> path =
      CExportDialog(CExportDialog::Offer::kClip).ChooseOutput(Handle(), ClipAndMatte);
  if (!path) return;
  if (const std::optional<std::string> failure = ImportWithProgress(*sequence, *path)) ShowMessage(*failure);
}

// An import can take minutes, so the host's messages run between the frames. A playing clip could keep those coming.
std::optional<std::string> CPreviewDialog::ImportWithProgress(const ImageSequence& sequence, const std::string& path) {
  m_player.Stop();
  const CWaitCursor wait;
  CAVIImportProgress progress(*this, sequence.numbers);
  return ImportSequence(sequence, path, [&](int number) {
    progress.ShowNumber(number);
    return PumpWaitingMessages() && Handle() && !m_browserClosed;
  });
}
