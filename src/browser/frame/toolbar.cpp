#include "browser/frame/toolbar.h"

#include "browser/about/link_settings.h"
#include "framework/ansi.h"
#include "resources/messages.h"
#include "resources/names.h"
#include "resources/resource.h"

namespace {

constexpr SIZE kButtonSize{24, 22};
constexpr SIZE kImageSize{16, 15};
constexpr int kPlaceWidth = 260;
constexpr int kFavoritesPosition = 0;
constexpr int kWebLinkPosition = 9;
constexpr int kMargin = 2;

constexpr TBBUTTON Button(int image, int command) { return {image, command, TBSTATE_ENABLED, BTNS_BUTTON}; }
// A separator's image number is its width.
constexpr TBBUTTON Gap(int width = 8, int id = 0) { return {width, id, TBSTATE_ENABLED, BTNS_SEP}; }

constexpr TBBUTTON kButtons[] = {
    Gap(kPlaceWidth, ID_FAVORITES), Gap(),
    Button(1, ID_OPTIONS),          Gap(),
    Button(2, ID_PRINT_CONTROL),    Gap(),
    Button(3, ID_PREVIEW),          Gap(),
    Button(4, ID_HELP_WINDOW),      Gap(kPlaceWidth, ID_WEB_LINK_PLACE),
};

}  // namespace

CQuorvaneToolBar::CQuorvaneToolBar() {
  BindCommand(ID_FAVORITES, &CQuorvaneToolBar::OnFavoriteChange, CBN_SELCHANGE);
  BindReflected(TBN_GETINFOTIP, &CQuorvaneToolBar::OnGetInfoTip);
}

bool CQuorvaneToolBar::CreateToolBar(const CWnd& frame) {
  return Create(frame.Handle(), {.className = TOOLBARCLASSNAME,
                                 .text = "Quorvane Views",
                                 .style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | TBSTYLE_TOOLTIPS | CCS_NORESIZE |
                                          CCS_NOPARENTALIGN | CCS_NODIVIDER,
                                 .exStyle = WS_EX_CONTROLPARENT});
}

bool CQuorvaneToolBar::OnCreate() {
  AddButtons();
  if (CreateFavorites()) CreateWebLink();
  return true;
}

void CQuorvaneToolBar::AddButtons() {
  m_images.reset(ImageList_LoadImage(ModuleInstance(), MAKEINTRESOURCE(IDB_TOOLBAR), kImageSize.cx, 0, RGB(255, 0, 255),
                                     IMAGE_BITMAP, LR_CREATEDIBSECTION));
  Send(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  Send(TB_SETIMAGELIST, 0, m_images.get());
  Send(TB_ADDBUTTONS, std::size(kButtons), kButtons);
  Send(TB_SETBUTTONSIZE, 0, MAKELONG(kButtonSize.cx, kButtonSize.cy));
}

RECT CQuorvaneToolBar::PlaceAt(int position) const {
  RECT rect{};
  Send(TB_GETITEMRECT, position, &rect);
  return rect;
}

int CQuorvaneToolBar::BarHeight() const {
  RECT list{};
  GetWindowRect(m_favorites.Handle(), &list);
  return PlaceAt(kFavoritesPosition).top + std::max<int>(kButtonSize.cy, Height(list)) + kMargin;
}

bool CQuorvaneToolBar::CreateFavorites() {
  const RECT place = PlaceAt(kFavoritesPosition);
  m_font = CreatePointFont(8, "MS Sans Serif");
  m_favorites.Create(Handle(), {.className = WC_COMBOBOX,
                                .style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_AUTOHSCROLL | CBS_DROPDOWNLIST,
                                .rect = {place.left + 10, place.top, place.right, place.top + 400},
                                .id = ID_FAVORITES});
  m_favorites.Send(WM_SETFONT, m_font.get());
  return m_favorites.Handle() != nullptr;
}

void CQuorvaneToolBar::CreateWebLink() {
  const std::string address = ReadLinkSetting(link_setting::kWebSite);
  if (address.empty()) return;
  RECT place = PlaceAt(kWebLinkPosition);
  place.left += 30;
  m_webLink.SetLinkTarget(address);
  m_webLink.Create(Handle(), {.className = WC_STATIC,
                              .style = WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE | SS_NOPREFIX,
                              .rect = place,
                              .id = IDC_WEB_LINK});
  m_webLink.Send(WM_SETFONT, m_font.get());
}

void CQuorvaneToolBar::AddComboString(const std::string& alias) {
  if (m_favorites.FindString(alias) < 0) m_favorites.AddString(alias);
}

void CQuorvaneToolBar::OnFavoriteChange() {
  PostCall([this, alias = m_favorites.GetString(m_favorites.GetCurSel())] {
    SendMessage(Parent(), WM_FAVORITE_SELECTED, PackParameter(&alias), 0);
  });
}

void CQuorvaneToolBar::OnGetInfoTip(NMTBGETINFOTIP& tip) {
  lstrcpyn(tip.pszText, LoadResourceString(tip.iItem).c_str(), tip.cchTextMax);
}
