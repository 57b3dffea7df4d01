#pragma once

#include "browser/frame/child_frame.h"
#include "framework/dialog.h"

// Fills the browser control, and holds the frame that fills it in turn.
class CQuorvaneDialog final : public CDialog {
 public:
  CQuorvaneDialog(const CWnd& control, const CTamsoApplication& application);

  void RestoreFrameState();
  void UpdateThumbnail(const std::string& path);

 private:
  void OnInitDialog() override;
  void OnSize(SIZE size) { m_frame.Resize(size); }
  bool OnEraseBackground() { return true; }
  // Only the host closes the browser.
  void OnOK() override {}
  void OnCancel() override {}

  CQuorvaneChildFrame m_frame;
};
