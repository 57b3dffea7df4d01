#include "browser/options/connections_page.h"

#include "browser/options/connection_dialog.h"
#include "resources/messages.h"

CFTPConnectionOptionsPage::CFTPConnectionOptionsPage(CQuorvaneOptions& options)
    : CRecordListPage(IDD_FTP_PAGE, IDC_CONNECTION_LIST,
                      {{"Server", 110, &FtpConnectionRecord::name},
                       {"Address", 95, &FtpConnectionRecord::address},
                       {"Type", 80, &FtpConnectionRecord::type}}),
      m_options(options) {
  BindMessage(WM_ADDRESS_IN_LIST, &CFTPConnectionOptionsPage::OnAddressInList);
}

void CFTPConnectionOptionsPage::OnInitDialog() {
  FillList(m_options.Connections());
  EnableButtons();
}

void CFTPConnectionOptionsPage::Apply() {
  m_options.RemoveAllConnections();
  for (const FtpConnectionRecord& record : Records()) m_options.AddConnection(record);
}

std::optional<FtpConnectionRecord> CFTPConnectionOptionsPage::EditRecord(FtpConnectionRecord record, bool isNew) {
  if (CFTPConnectionRecordDialog(*this, record, isNew).DoModal() != IDOK) return std::nullopt;
  return record;
}

void CFTPConnectionOptionsPage::OnAddressInList(const std::string& address, bool& found) const {
  found = HasRecordWith(&FtpConnectionRecord::address, address);
}
