#include "browser/options/options_dialog.h"

#include "framework/error.h"
#include "framework/scope.h"
#include "framework/text.h"
#include "resources/names.h"

namespace {

constexpr int kPageInset = 4;

void AppendTab(HWND tabs, std::string title) {
  TCITEM tab{.mask = TCIF_TEXT, .pszText = title.data()};
  TabCtrl_InsertItem(tabs, TabCtrl_GetItemCount(tabs), &tab);
}

// A dialog opened on what could not be read would show defaults and a shortened list, and OK would store them.
template <class Body>
auto ReadWhole(Body&& body) {
  try {
    return body();
  } catch (const std::exception& error) {
    throw COleDispatchException(
        StatusOfCurrentException(),
        Format("The settings could not be read, so they cannot be changed now.\n\n%s", error.what()));
  }
}

CQuorvaneOptions WholeOptions(const CTamsoApplication& host) {
  const ScopeExit publish(PublishRenderOptions);
  g_options.LoadWhole(host);
  return g_options;
}

POINT UsualCorner() { return {GetSystemMetrics(SM_CXSCREEN) / 4, GetSystemMetrics(SM_CYSCREEN) / 4}; }

POINT StoredCorner(const CTamsoApplication& host) {
  const POINT usual = UsualCorner();
  return {host.GetRegistryLong(setting::kOptionsLeft, usual.x), host.GetRegistryLong(setting::kOptionsTop, usual.y)};
}

bool IsCaptionOnScreen(POINT corner, int width) {
  const RECT caption{corner.x, corner.y, corner.x + width, corner.y + GetSystemMetrics(SM_CYCAPTION)};
  return MonitorFromRect(&caption, MONITOR_DEFAULTTONULL) != nullptr;
}

}  // namespace

COptionsDialog::COptionsDialog(const CWnd& parent, CTamsoApplication& host)
    : CDialog(IDD_OPTIONS, parent),
      m_host(host),
      m_options(ReadWhole([&] { return WholeOptions(host); })),
      m_favoritesPage(host, ReadWhole([&] { return ReadFavorites(host); })),
      m_storedCorner(ReadWhole([&] { return StoredCorner(host); })) {
  BindNotify(IDC_OPTIONS_TABS, TCN_SELCHANGE, &COptionsDialog::ShowChosenPage);
  BindMessage(WM_CLOSE, &COptionsDialog::OnClose);
}

int COptionsDialog::Run() {
  const int result = DoModal();
  if (m_storeFailure) std::rethrow_exception(m_storeFailure);
  return result;
}

void COptionsDialog::OnInitDialog() {
  // A page that could not be made would store its empty list over the operator's.
  if (!CreatePages()) return EndDialog(IDCANCEL);
  RestorePosition();
  ShowChosenPage();
}

bool COptionsDialog::CreatePages() {
  for (const Tab& tab : m_tabs) {
    if (!tab.page.CreateIn(*this)) return false;
    AppendTab(Item(IDC_OPTIONS_TABS), tab.title);
    const RECT area = PageRect();
    SetWindowPos(tab.page.Handle(), HWND_TOP, area.left, area.top, Width(area), Height(area), SWP_NOACTIVATE);
  }
  return true;
}

RECT COptionsDialog::PageRect() const {
  RECT firstTab{};
  TabCtrl_GetItemRect(Item(IDC_OPTIONS_TABS), 0, &firstTab);
  RECT area = ItemRect(IDC_OPTIONS_TABS);
  area.top += Height(firstTab);
  InflateRect(&area, -kPageInset, -kPageInset);
  return area;
}

void COptionsDialog::RestorePosition() {
  POINT corner = m_storedCorner;
  // On a monitor that has been taken away, a modal dialog would lock the host unseen.
  if (!IsCaptionOnScreen(corner, Width(ClientRect()))) corner = UsualCorner();
  SetWindowPos(Handle(), nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void COptionsDialog::ShowChosenPage() {
  const int chosen = TabCtrl_GetCurSel(Item(IDC_OPTIONS_TABS));
  if (chosen < 0) return;
  for (int index = 0; const Tab& tab : m_tabs) tab.page.Show(index++ == chosen);
  Send(WM_NEXTDLGCTL, GetNextDlgTabItem(m_tabs[chosen].page.Handle(), nullptr, FALSE), TRUE);
}

void COptionsDialog::OnOK() {
  EndDialog(IDOK);
  const ScopeExit publish(PublishRenderOptions);
  try {
    for (const Tab& tab : m_tabs) tab.page.Apply();
    g_options = m_options;
    m_connectionsChanged = m_connectionsPage.IsChanged();
    g_options.Save(m_host);
    g_options.Load(m_host);
  } catch (...) {
    // Run hands it to whoever opened the dialog: the property editor's caller has no window to be told in.
    m_storeFailure = std::current_exception();
  }
}

void COptionsDialog::OnClose() {
  RECT place{};
  GetWindowRect(Handle(), &place);
  GuardQuietly([&] {
    m_host.SetRegistryLong(setting::kOptionsLeft, place.left);
    m_host.SetRegistryLong(setting::kOptionsTop, place.top);
  });
  Default();
}
