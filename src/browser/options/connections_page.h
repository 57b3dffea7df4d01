#pragma once

#include "browser/options/record_list_page.h"
#include "options/options.h"

class CFTPConnectionOptionsPage final : public CRecordListPage<FtpConnectionRecord> {
 public:
  explicit CFTPConnectionOptionsPage(CQuorvaneOptions& options);

  void Apply() override;

 private:
  void OnInitDialog() override;
  std::optional<FtpConnectionRecord> EditRecord(FtpConnectionRecord record, bool isNew) override;
  // WM_ADDRESS_IN_LIST
  void OnAddressInList(const std::string& address, bool& found) const;

  CQuorvaneOptions& m_options;
};
