// The clip preview's Open, Export and Import.
#include "framework/scope.h"
#include "media/clips/clip_export.h"
#include "media/clips/clip_file_dialogs.h"
#include "media/clips/clip_import.h"
#include "media/clips/clip_names.h"
#include "media/clips/export_progress.h"
#include "media/clips/export_run.h"
#include "media/clips/import_progress.h"
#include "media/clips/preview_dialog.h"
#include "media/util/threads.h"

namespace {

// How often the progress is shown, at the longest, while the host's messages run.
constexpr DWORD kShowPeriodMs = 100;
// How long a stopped export may take to let go of its files before the dialog comes back without it.
constexpr DWORD kStoppingMs = 2000;

std::vector<std::string> ClipAndMatte(const std::string& path) { return {path, *GetMatteFileName(path, false)}; }

bool WaitForMessageOrEnd(const ExportRun& run) {
  const HANDLE ended = run.Ended();
  return MsgWaitForMultipleObjects(1, &ended, FALSE, kShowPeriodMs, QS_ALLINPUT) == WAIT_OBJECT_0;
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
  if (path && ExportWithProgress(jobFor(*path)) == ExportOutcome::kFailed) ShowMessage("Failure exporting clip");
}

// An export can take minutes, so it runs on a thread of its own while the host's messages run here. A stopped one, or
// one that the closing of the browser leaves behind, lets go of its files on its own.
CPreviewDialog::ExportOutcome CPreviewDialog::ExportWithProgress(const ClipExport& job) {
  m_player.Stop();
  const CWaitCursor wait;
  const ScopedValue exporting(m_exporting, true);
  CAVIExportProgress progress(*this);
  const std::shared_ptr<ExportRun> run = ExportRun::Start(job);
  if (!run) return ExportOutcome::kFailed;
  DWORD stopAsked = 0;
  while (!WaitForMessageOrEnd(*run) && !run->HasEnded()) {
    if (!PumpWaitingMessages() || !Handle() || m_browserClosed) {
      run->Stop();
      return ExportOutcome::kStopped;
    }
    if (progress.IsStopAsked() && !run->IsStopping()) {
      run->Stop();
      stopAsked = GetTickCount();
    }
    if (run->IsStopping() && GetTickCount() - stopAsked > kStoppingMs) return ExportOutcome::kStopped;
    progress.ShowStep(run->LastStep());
  }
  if (run->Succeeded()) return ExportOutcome::kDone;
  return run->IsStopping() ? ExportOutcome::kStopped : ExportOutcome::kFailed;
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
