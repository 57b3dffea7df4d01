#pragma once

#include "framework/dialog.h"
#include "host/application.h"
#include "media/clips/clip_export.h"
#include "media/clips/image_sequence.h"
#include "media/clips/in_out_static.h"
#include "media/clips/nice_slider.h"
#include "media/clips/video_frame.h"

// Plays and marks one clip, hands its frames to the host, and leads to import and export.
class CPreviewDialog final : public CDialog {
 public:
  // The path may be empty.
  CPreviewDialog(HWND browserFrame, const CTamsoApplication& host, std::string clipPath);

 private:
  // preview_dialog.cpp: playing, marking and the host's background
  void OnInitDialog() override;
  void OnCallerDestroyed() override;
  void LoadClip();
  void LoadMatte();
  bool UsesMatte() const;
  void OnUseMatte();
  void OnTransport(UINT button);
  void OnScroll(WPARAM request);
  void ShowPosition(int frame);
  void OnMarkIn();
  void OnMarkOut();
  void ShowMarks();
  std::optional<imagekit::Image> GrabWithMatteAsAlpha(const CTamsoScene& scene);
  void OnTransfer();
  void OnClear();

  LRESULT OnSetCursor();

  // preview_dialog_files.cpp
  enum class ExportOutcome { kDone, kFailed, kStopped };
  void OnOpen();
  void OnExport();
  ExportOutcome ExportWithProgress(const ClipExport& job);
  void OnImport();
  std::optional<std::string> ImportWithProgress(const ImageSequence& sequence, const std::string& path);

  const HWND m_browserFrame;
  const CTamsoApplication& m_host;
  std::string m_clipPath;
  ClipMarks m_marks;
  bool m_browserClosed = false;
  bool m_exporting = false;

  ClipPlayer m_matte;
  CVideoFrame m_player;
  CNiceSliderCtrl m_slider;
  CInOutStatic m_span;
};
