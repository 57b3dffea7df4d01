#pragma once

#include "framework/dialog.h"
#include "stores/tavrix/commands.h"

// Edits the texts of a still's record, which are written back on OK only. The time is only shown.
class CTavrixRecordDialog final : public CDialog {
 public:
  CTavrixRecordDialog(const CWnd& parent, RecordTexts& texts, int64_t time);

 private:
  void OnInitDialog() override;
  void OnOK() override;
  RecordTexts EnteredTexts() const;

  RecordTexts& m_texts;
  const int64_t m_time;
};
