/*
 * Fills the about box's last line from two settings. The text goes in first, because the link fits
 * itself to it once attached.
 */
#include "browser/about/about_dialog.h"

#include "browser/about/link_settings.h"
#include "resources/names.h"

void CAboutDialog::OnInitDialog() {
  const std::string text = ReadLinkSetting(link_setting::kAboutText);
  if (!text.empty()) SetItemText(IDC_ABOUT_LINK, text);

  const std::string address = ReadLinkSetting(link_setting::kAboutAddress);
  if (address.empty()) return;
  m_link.Attach(Item(IDC_ABOUT_LINK));
  m_link.SetLinkTarget(address);
}
