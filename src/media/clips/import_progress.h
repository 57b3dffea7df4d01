#pragma once

#include "framework/dialog.h"
#include "media/clips/clip_marks.h"

// Shows for as long as the object lives, and keeps the operator out of its owner meanwhile.
class CAVIImportProgress final : public CDialog {
 public:
  CAVIImportProgress(const CWnd& owner, FrameRange numbers);
  ~CAVIImportProgress() override;

  void ShowNumber(int number);

 private:
  void OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  const CWnd& m_owner;
  const FrameRange m_numbers;
};
