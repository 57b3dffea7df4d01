#pragma once

#include "framework/dialog.h"
#include "host/application.h"

// Edits the description, key words and snap frame in a message's tag.
class CMessageInfoDialog final : public CDialog {
 public:
  CMessageInfoDialog(const CWnd& parent, std::string path, const CTamsoApplication& host);

 private:
  void OnInitDialog() override;
  void OnOK() override;
  void OnSetFromTimeline();
  std::optional<int> ReadFrameNumber();

  const std::string m_path;
  const CTamsoApplication& m_host;
  bool m_readOnly = false;  // the tag could not be read, or is of a version that we cannot write back
};
