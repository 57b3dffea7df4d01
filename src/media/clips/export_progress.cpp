/*
 * Shows an export's progress in a modeless dialog and keeps its owner disabled from construction
 * to destruction. Stopping is only noted here; whoever runs the export has to ask IsStopAsked.
 */
#include "media/clips/export_progress.h"

#include "framework/text.h"
#include "resources/resource.h"

CAVIExportProgress::CAVIExportProgress(const CWnd& owner) : CDialog(IDD_AVI_EXPORT_PROGRESS, owner), m_owner(owner) {
  BindMessage(WM_SETCURSOR, &CAVIExportProgress::OnSetCursor);
  CreateModeless();
  EnableWindow(m_owner.Handle(), FALSE);
}

// Before our window goes, so that the owner can become the active one again.
CAVIExportProgress::~CAVIExportProgress() { EnableWindow(m_owner.Handle(), TRUE); }

void CAVIExportProgress::ShowStep(const ExportStep& step) {
  // A step already shown is dropped, so this may be called as often as one likes. m_shown starts
  // at -1 written, so that a first step with 0 written is drawn.
  if (step.count == 0 || (step.part == m_shown.part && step.written == m_shown.written)) return;
  m_shown = step;
  SendMessage(Item(IDC_PROGRESS), PBM_SETRANGE32, 0, step.count);
  SendMessage(Item(IDC_PROGRESS), PBM_SETPOS, step.written, 0);
  const char* const format =
      step.part == ExportStep::Part::kMatte ? "Exporting matte frame %d of %d" : "Exporting frame %d of %d";
  SetItemText(IDC_EXPORT_STATUS, Format(format, step.written + 1, step.count));
}

void CAVIExportProgress::OnCancel() {
  m_stopAsked = true;
  // The dialog stays up until its owner destroys it, and the grey button shows that the stop was
  // taken.
  EnableItem(IDCANCEL, false);
}

LRESULT CAVIExportProgress::OnSetCursor() {
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // TRUE ends the handling of the message, so the default does not put the arrow back.
  return TRUE;
}
