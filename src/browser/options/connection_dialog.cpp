#include "browser/options/connection_dialog.h"

#include <ws2tcpip.h>

#include "framework/text.h"
#include "resources/messages.h"
#include "resources/resource.h"
#include "stores/ftp/ftp_session.h"

namespace {

constexpr std::initializer_list<int> kTypeButtons = {IDC_TYPE_ORRELAN, IDC_TYPE_TAVRIX, IDC_TYPE_SERVER};
constexpr const char* kTypes[] = {kOrrelanType, kTavrixType, kServerType};

int TypeIndexOf(const FtpConnectionRecord& record) {
  return record.IsGraphicsMachine() ? 0 : record.IsStillServer() ? 1 : 2;
}

void SetAddress(HWND control, const std::string& text) {
  IN_ADDR address{};
  if (inet_pton(AF_INET, text.c_str(), &address) == 1) SendMessage(control, IPM_SETADDRESS, 0, ntohl(address.s_addr));
}

// An empty field reads as 0.
std::string GetAddress(HWND control) {
  DWORD address = 0;
  SendMessage(control, IPM_GETADDRESS, 0, PackParameter(&address));
  return Format("%lu.%lu.%lu.%lu", FIRST_IPADDRESS(address), SECOND_IPADDRESS(address), THIRD_IPADDRESS(address),
                FOURTH_IPADDRESS(address));
}

bool HoldsValidAddress(HWND control) {
  DWORD address = 0;
  const LRESULT filledFields = SendMessage(control, IPM_GETADDRESS, 0, PackParameter(&address));
  return filledFields == 4 && address != 0;
}

}  // namespace

CFTPConnectionRecordDialog::CFTPConnectionRecordDialog(const CWnd& page, FtpConnectionRecord& record,
                                                       bool refuseDuplicate)
    : CDialog(IDD_FTP_RECORD, page), m_page(page), m_record(record), m_refuseDuplicate(refuseDuplicate) {
  for (const int button : kTypeButtons) BindCommand(button, &CFTPConnectionRecordDialog::ShowMachineControls);
  BindCommand(IDC_CONNECTION_TEST, &CFTPConnectionRecordDialog::OnTest);
}

void CFTPConnectionRecordDialog::OnInitDialog() {
  SetItemText(IDC_CONNECTION_NAME, m_record.name);
  SetAddress(Item(IDC_CONNECTION_ADDRESS), m_record.address);
  SetRadio(kTypeButtons, TypeIndexOf(m_record));
  SetItemText(IDC_CONNECTION_USER, m_record.user);
  SetItemText(IDC_CONNECTION_PASSWORD, m_record.password);
  m_folderOption.Attach(Item(IDC_MACHINE_FOLDER_OPTION));
  for (const char* option : {kNeverUseDefault, kAlwaysUseDefault}) m_folderOption.AddString(option);
  m_folderOption.SetCurSel(m_folderOption.FindString(m_record.folderOption));
  SetItemText(IDC_MACHINE_FOLDER, m_record.defaultFolder);
  ShowMachineControls();
}

FtpConnectionRecord CFTPConnectionRecordDialog::ReadControls() const {
  const int type = GetRadio(kTypeButtons);
  return {.name = GetItemText(IDC_CONNECTION_NAME),
          .address = GetAddress(Item(IDC_CONNECTION_ADDRESS)),
          .type = type >= 0 ? kTypes[type] : m_record.type,
          .user = GetItemText(IDC_CONNECTION_USER),
          .password = GetItemText(IDC_CONNECTION_PASSWORD),
          .folderOption = m_folderOption.GetString(m_folderOption.GetCurSel()),
          .defaultFolder = GetItemText(IDC_MACHINE_FOLDER)};
}

void CFTPConnectionRecordDialog::ShowMachineControls() {
  for (const int id : {IDC_MACHINE_GROUP, IDC_MACHINE_FOLDER_OPTION_LABEL, IDC_MACHINE_FOLDER_OPTION,
                       IDC_MACHINE_FOLDER_LABEL, IDC_MACHINE_FOLDER})
    ShowItem(id, IsChecked(IDC_TYPE_ORRELAN));
}

void CFTPConnectionRecordDialog::OnTest() {
  const FtpConnectionRecord record = ReadControls();
  CZovFTPSession session(Handle());
  session.SetConnection(record.address, record.user, record.password, record.IsGraphicsMachine());
  const std::optional<std::string> folder = session.GetCurrentDirectory();
  // The operator asked for an answer, so a Cancel fails the test like any other failure. A browser closed under the
  // transfer leaves nobody to tell.
  if (Handle() && !IsOrphaned()) ShowMessage(folder ? "Success\nDefault folder: " + *folder : "Failure connecting");
}

void CFTPConnectionRecordDialog::OnOK() {
  FtpConnectionRecord record = ReadControls();
  if (const char* objection = Objection(record.address)) {
    ShowMessage(objection);
    return;
  }
  for (std::string* text : {&record.user, &record.password, &record.defaultFolder}) *text = Trim(*text);
  m_record = std::move(record);
  EndDialog(IDOK);
}

const char* CFTPConnectionRecordDialog::Objection(const std::string& address) const {
  if (!HoldsValidAddress(Item(IDC_CONNECTION_ADDRESS))) return "Invalid address";
  bool duplicate = false;
  if (m_refuseDuplicate) m_page.Send(WM_ADDRESS_IN_LIST, &address, &duplicate);
  return duplicate ? "Address already in list" : nullptr;
}
