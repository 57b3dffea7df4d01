/*
 * Turns a static control into a web link. Messages that the parent reflects ask for its colours
 * and report its clicks, mouse movement starts a hover state that a polling timer ends, and a
 * click opens the address. The control keeps a plain and an underlined copy of its font, and is
 * fitted to its text again after a new address or a new font.
 */
#include "browser/about/hyperlink.h"

#include <shellapi.h>

#include "framework/registry.h"
#include "framework/text.h"

namespace {

constexpr COLORREF kLinkColor = RGB(0, 0, 238);
constexpr COLORREF kVisitedColor = RGB(85, 26, 139);
constexpr COLORREF kHoverColor = RGB(255, 0, 0);

constexpr UINT_PTR kHoverTimer = 100;
constexpr UINT kHoverPollMilliseconds = 100;

// ShellExecute and WinExec both report success by a value above 32.
constexpr int kLastShellError = 32;

// The extension's default value names a class, and the class holds the open command. If either is
// missing there is no result.
std::optional<std::string> WebPageCommand() {
  const std::optional<std::string> fileClass = ReadRegistryText(HKEY_CLASSES_ROOT, ".htm");
  return fileClass ? ReadRegistryText(HKEY_CLASSES_ROOT, *fileClass + R"(\shell\open\command)") : std::nullopt;
}

// The rectangle of another size that keeps the edges or centres by which the control's style aligns its text.
RECT Aligned(const RECT& former, SIZE size, DWORD style) {
  // A control 100 wide at x = 10, given a size 60 wide, starts at 10 when left-aligned, at 30 when
  // centred and at 50 when right-aligned.
  POINT corner{former.left, former.top};
  if (style & SS_CENTERIMAGE) corner.y += (Height(former) - size.cy) / 2;
  // The alignment is a number in the style's low bits, not a set of flags, so it is masked and
  // compared, whereas SS_CENTERIMAGE above is a bit of its own.
  if ((style & SS_TYPEMASK) == SS_CENTER) corner.x += (Width(former) - size.cx) / 2;
  if ((style & SS_TYPEMASK) == SS_RIGHT) corner.x = former.right - size.cx;
  return {corner.x, corner.y, corner.x + size.cx, corner.y + size.cy};
}

}  // namespace

std::string LinkCommandLine(std::string_view command, const std::string& address) {
  // The quoted form is tried first, since cutting at a bare %1 would leave its opening quote
  // behind. Everything from the placeholder on is dropped, so "browser.exe" "%1" -new keeps only
  // "browser.exe" before the address. With no placeholder, npos keeps the whole command.
  size_t placeholder = command.find("\"%1\"");
  if (placeholder == std::string_view::npos) placeholder = command.find("%1");
  return TrimRight(command.substr(0, placeholder)) + ' ' + address;
}

// WinExec's codes for a missing file or path equal the shell's, so one table serves both ways of
// opening.
std::string LinkFailureText(int code) {
  switch (code) {
    case 0: return "The operating system is out\nof memory or resources.";
    case SE_ERR_FNF: return "The specified file was not found.";
    case SE_ERR_PNF: return "The specified path was not found.";
    case SE_ERR_ACCESSDENIED: return "The operating system denied\naccess to the specified file.";
    case SE_ERR_OOM: return "There was not enough memory to complete the operation.";
    case ERROR_BAD_FORMAT: return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case SE_ERR_SHARE: return "A sharing violation occurred. ";
    case SE_ERR_ASSOCINCOMPLETE: return "The filename association is\nincomplete or invalid.";
    case SE_ERR_DDETIMEOUT: return "The DDE transaction could not\nbe completed because the request timed out.";
    case SE_ERR_DDEFAIL: return "The DDE transaction failed.";
    case SE_ERR_DDEBUSY:
      return "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
    case SE_ERR_NOASSOC: return "There is no application associated\nwith the given filename extension.";
    case SE_ERR_DLLNOTFOUND: return "The specified dynamic-link library was not found.";
    default: return Format("Unknown Error (%d) occurred.", code);
  }
}

CHyperLink::CHyperLink() : m_hoverTimer(*this, kHoverTimer, &CHyperLink::OnHoverPoll) {
  BindMessage(WM_SETFONT, &CHyperLink::OnSetFont);
  // The OCM_ messages are the parent's own notifications sent back to the control, so colours and
  // clicks depend on a parent that reflects them.
  BindMessage(OCM_CTLCOLORSTATIC, &CHyperLink::OnCtlColor);
  BindMessage(WM_ERASEBKGND, &CHyperLink::OnEraseBackground);
  BindMessage(WM_SETCURSOR, &CHyperLink::OnSetCursor);
  BindMessage(WM_MOUSEMOVE, &CHyperLink::OnMouseMove);
  BindMessage(OCM_COMMAND, &CHyperLink::OnNotification);
}

void CHyperLink::SetLinkTarget(std::string address) {
  m_address = std::move(address);
  // Before the control exists only the address is kept, and OnCreate does the fitting later.
  if (Handle()) FitToText();
}

int CHyperLink::OpenLinkTarget(const std::string& address, int showCommand) {
  const auto result =
      static_cast<int>(PackParameter(ShellExecute(nullptr, "open", address.c_str(), nullptr, nullptr, showCommand)));
  if (result > kLastShellError) return result;
  // If no command is registered, the shell's failure code is returned, so that the message tells
  // why the shell failed.
  const std::optional<std::string> command = WebPageCommand();
  return command ? static_cast<int>(WinExec(LinkCommandLine(*command, address).c_str(), showCommand)) : result;
}

bool CHyperLink::OnCreate() {
  // Without SS_NOTIFY a static control lets the mouse through to its parent, and neither clicks
  // nor hovering would reach it.
  AddStyle(SS_NOTIFY);
  if (m_address.empty()) m_address = GetText();
  if (GetText().empty()) SetText(m_address);
  // The fonts come before the fitting, which measures with the underlined one.
  CopyFonts();
  FitToText();
  return true;
}

// A toolbar gives the link its font only after creating it.
void CHyperLink::OnSetFont(HFONT font) {
  Default();
  // SetHovering sends this message with one of the link's own fonts. Copying it then would destroy
  // a font in use, and a copy of the underlined one would leave no plain font.
  if (font == m_normalFont.get() || font == m_underlinedFont.get()) return;
  CopyFonts();
  FitToText();
}

void CHyperLink::CopyFonts() {
  HGDIOBJ source = UnpackParameter<HFONT>(Send(WM_GETFONT));
  // WM_GETFONT gives null while a control uses the system font.
  if (!source) source = GetStockObject(DEFAULT_GUI_FONT);
  if (!source) source = GetStockObject(ANSI_VAR_FONT);
  LOGFONT font{};
  GetObject(source, sizeof font, &font);
  m_normalFont.reset(CreateFontIndirect(&font));
  font.lfUnderline = TRUE;
  m_underlinedFont.reset(CreateFontIndirect(&font));
}

SIZE CHyperLink::TextSize() const {
  const CClientDC dc(Handle());
  const SelectedObject font(dc, m_underlinedFont.get());
  const std::string text = GetText();
  SIZE size{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

void CHyperLink::FitToText() {
  RECT outer{};
  GetWindowRect(Handle(), &outer);
  // Treating the rectangle as two points converts it from screen coordinates to the parent's, in
  // which a child window is placed.
  MapWindowPoints(nullptr, Parent(), reinterpret_cast<POINT*>(&outer), 2);
  const RECT inner = ClientRect();
  const SIZE text = TextSize();
  // The control's borders are added to the text: a text 80 wide in a window 4 wider than its
  // client area needs 84.
  const SIZE size{text.cx + Width(outer) - Width(inner), text.cy + Height(outer) - Height(inner)};
  Move(Aligned(outer, size, GetWindowLong(Handle(), GWL_STYLE)));
}

HBRUSH CHyperLink::OnCtlColor(HDC dc) const {
  SetTextColor(dc, m_hovering ? kHoverColor : m_visited ? kVisitedColor : kLinkColor);
  SetBkMode(dc, TRANSPARENT);
  // The hollow brush and transparent text leave the background from OnEraseBackground visible.
  return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
}

bool CHyperLink::OnEraseBackground(HDC dc) const {
  const RECT area = ClientRect();
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  return true;
}

bool CHyperLink::OnSetCursor() const {
  SetCursor(LoadCursor(nullptr, IDC_HAND));
  return true;
}

void CHyperLink::OnMouseMove() {
  if (!m_hovering) SetHovering(true);
  Default();
}

// Once the cursor has left, the control gets no more mouse movement, so only polling can end the
// hover state.
void CHyperLink::OnHoverPoll() {
  // This position is in screen coordinates, packed as two 16-bit values.
  POINT cursor = UnpackParameter<POINT>(GetMessagePos());
  ScreenToClient(Handle(), &cursor);
  const RECT area = ClientRect();
  if (!PtInRect(&area, cursor)) SetHovering(false);
  Default();
}

void CHyperLink::SetHovering(bool hovering) {
  m_hovering = hovering;
  if (hovering)
    m_hoverTimer.Start(kHoverPollMilliseconds);
  else
    m_hoverTimer.Stop();
  // The static control draws with the font it was last sent. OnSetFont recognises both fonts, so
  // the size stays as it is, already wide enough for the underlined text.
  Send(WM_SETFONT, (hovering ? m_underlinedFont : m_normalFont).get(), FALSE);
  Invalidate();
}

void CHyperLink::OnNotification(WPARAM idAndCode) {
  // The notification code is in the high word and the control's id in the low one.
  if (HIWORD(idAndCode) == STN_CLICKED) OnClicked();
}

void CHyperLink::OnClicked() {
  m_hovering = false;
  const int result = OpenLinkTarget(m_address, SW_SHOW);
  if (result > kLastShellError) {
    m_visited = true;
    Invalidate();
    return;
  }
  MessageBeep(MB_ICONEXCLAMATION);
  ShowMessage("Unable to open hyperlink:\n\n" + LinkFailureText(result), MB_OK | MB_ICONEXCLAMATION);
}
