#pragma once

#include "framework/controls.h"
#include "framework/dialog.h"
#include "options/connection_record.h"

// Edits one connection, which changes only on OK, and tests its login.
class CFTPConnectionRecordDialog final : public CDialog {
 public:
  CFTPConnectionRecordDialog(const CWnd& page, FtpConnectionRecord& record, bool refuseDuplicate);

 private:
  void OnInitDialog() override;
  void OnTest();
  void OnOK() override;
  void ShowMachineControls();
  const char* Objection(const std::string& address) const;
  // As typed.
  FtpConnectionRecord ReadControls() const;

  const CWnd& m_page;
  FtpConnectionRecord& m_record;
  const bool m_refuseDuplicate;
  CComboBox m_folderOption;
};
