#pragma once

#include "framework/dialog.h"
#include "media/clips/clip_export.h"

// Shows for as long as the object lives, keeps the operator out of its owner meanwhile, and offers a stop.
class CAVIExportProgress final : public CDialog {
 public:
  explicit CAVIExportProgress(const CWnd& owner);
  ~CAVIExportProgress() override;

  void ShowStep(const ExportStep& step);
  bool IsStopAsked() const { return m_stopAsked; }

 private:
  void OnOK() override {}
  // The Stop button, and the Escape key.
  void OnCancel() override;
  LRESULT OnSetCursor();

  const CWnd& m_owner;
  bool m_stopAsked = false;
  ExportStep m_shown{.written = -1};
};
