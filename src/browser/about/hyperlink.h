#pragma once

#include <string>

#include "framework/timer.h"

// Makes a web link of a static control, created or attached, whose parent is a CWnd. The control fits itself to its
// text. Without a text it shows its address, and without an address it opens its text.
class CHyperLink : public CWnd {
 public:
  CHyperLink();

  void SetLinkTarget(std::string address);

  // Through the shell, or else through the program that opens web pages. A result above 32 is success.
  static int OpenLinkTarget(const std::string& address, int showCommand);

 private:
  bool OnCreate() override;
  void OnSetFont(HFONT font);
  HBRUSH OnCtlColor(HDC dc) const;
  bool OnEraseBackground(HDC dc) const;
  bool OnSetCursor() const;
  void OnMouseMove();
  void OnHoverPoll();
  void OnNotification(WPARAM idAndCode);
  void OnClicked();

  void CopyFonts();
  SIZE TextSize() const;
  void FitToText();
  void SetHovering(bool hovering);

  std::string m_address;
  UniqueFont m_normalFont;
  UniqueFont m_underlinedFont;
  bool m_hovering = false;
  bool m_visited = false;
  CTimer m_hoverTimer;
};

// The command line that opens an address with a registered command such as "browser.exe" "%1" -new.
std::string LinkCommandLine(std::string_view command, const std::string& address);
std::string LinkFailureText(int code);
