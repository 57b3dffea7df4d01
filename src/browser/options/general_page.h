#pragma once

#include "browser/options/options_page.h"
#include "framework/timer.h"
#include "options/options.h"

// The flags, and two buttons that act at once: the message scanner's and the update check's.
class CGeneralOptionsPage final : public COptionsPage {
 public:
  explicit CGeneralOptionsPage(CQuorvaneOptions& options);

  void Apply() override;

 private:
  void OnInitDialog() override;
  void OnScanner();
  void OnCheckNow();
  void ShowScannerState();
  void LabelScannerButton(bool searching);

  CQuorvaneOptions& m_options;
  CTimer m_scannerPoll;
};
