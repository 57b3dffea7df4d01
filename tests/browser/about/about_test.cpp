#include <exdisp.h>

#include "framework/file.h"
#include "framework/registry.h"
#include "framework/window.h"
#include "resources/resource.h"
#include "standins/host/automation.h"
#include "tests/support/operator/module_test.h"

using testing::EndsWith;
using testing::HasSubstr;

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 238), kRed = RGB(255, 0, 0), kPurple = RGB(85, 26, 139);

void SetLink(const char* name, const std::string& value) {
  WriteRegistryText(HKEY_CURRENT_USER, R"(Software\Morvek\Tamso\Brindlecove\Links)", name, value);
}

void SetOpenCommand(const std::string& fileClass, const std::string& command) {
  WriteRegistryText(HKEY_CLASSES_ROOT, fileClass + R"(\shell\open\command)", "", command);
}

class Links : public ModuleTest {
 protected:
  Links() { WriteRegistryText(HKEY_CLASSES_ROOT, ".htm", "", "WebPage"); }

  HWND OpenAboutBox() {
    LoadPlugin();
    host.Start([this] { standin::CallMethod(host.PluginObject(), "AboutBox"); });
    return ui::WaitForWindow("About Brindlecove");
  }

  COLORREF ColorOf(HWND link) {
    return host.Run([link] {
      const CClientDC dc(link);
      SendMessage(GetParent(link), WM_CTLCOLORSTATIC, PackParameter<HDC>(dc), PackParameter(link));
      return GetTextColor(dc);
    });
  }

  bool IsUnderlined(HWND link) {
    LOGFONT font{};
    GetObject(UnpackParameter<HFONT>(SendMessage(link, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfUnderline;
  }

  // What the stand-in for the system's web browser was given. The record is read as soon as it can be, which is not as
  // soon as it exists: moving it into place holds it for a moment against readers that do not share its deletion.
  std::string OpenedWith() {
    std::optional<Bytes> record;
    ui::Await("the web browser", [&] { return (record = ReadWholeFile(browser + ".txt", 4096)).has_value(); });
    return std::string(AsText(*record)).substr(browser.size());
  }

  const std::string browser = folder.Write("browser.exe", ReadBytes(R"(C:\Brindlecove\updater_stub.exe)"));
};

TEST_F(Links, TheAboutBoxHasPlainTextWithoutAnAddress) {
  const HWND about = OpenAboutBox(), line = ui::Control(about, IDC_ABOUT_LINK);
  EXPECT_EQ(ui::Text(line), "The asset browser for Tamso");
  EXPECT_NE(ColorOf(line), kBlue);
}

TEST_F(Links, TheAboutLinkFollowsTheMouseAndOpensItsAddress) {
  WriteRegistryText(HKEY_CLASSES_ROOT, "station", "URL Protocol", "");
  SetOpenCommand("station", browser + " shell %1");
  SetLink("AboutAddress", "station://help");
  SetLink("AboutText", "Graphics & help desk");
  const HWND about = OpenAboutBox(), link = ui::Control(about, IDC_ABOUT_LINK);
  const auto leave = [&] {
    ui::MoveMouse(ui::OnScreen(about, {2, 2}));
    ui::Await("the underline to go", [&] { return !IsUnderlined(link); });
  };
  leave();
  EXPECT_EQ(ui::Text(link), "Graphics & help desk");
  EXPECT_EQ(ColorOf(link), kBlue);
  ui::Screenshot("about", about);

  ui::MoveMouse(ui::CenterOf(link));
  ui::Await("the underline", [&] { return IsUnderlined(link); });
  EXPECT_EQ(ColorOf(link), kRed);

  ui::ClickAt(ui::CenterOf(link));
  EXPECT_EQ(OpenedWith(), " shell station://help");
  leave();
  EXPECT_EQ(ColorOf(link), kPurple);
}

TEST_F(Links, WhatTheShellCannotOpenGoesToTheWebBrowserOrIsExplained) {
  SetLink("AboutAddress", R"(C:\nowhere\page)");
  const HWND link = ui::Control(OpenAboutBox(), IDC_ABOUT_LINK);
  SetOpenCommand("WebPage", R"(C:\missing.exe "%1")");
  ui::ClickAt(ui::CenterOf(link));
  EXPECT_EQ(ui::AnswerMessageBox(), "Unable to open hyperlink:\n\nThe specified file was not found.");
  EXPECT_NE(ColorOf(link), kPurple);

  SetOpenCommand("WebPage", browser + R"( "%1" -dropped)");
  ui::ClickAt(ui::CenterOf(link));
  EXPECT_EQ(OpenedWith(), R"( C:\nowhere\page)");
}

TEST_F(Links, TheToolBarShowsTheWebSiteOnlyWhenOneIsSet) {
  EXPECT_FALSE(GetDlgItem(ui::WaitForClass(TOOLBARCLASSNAME, OpenBrowser()), IDC_WEB_LINK));
  CloseBrowser();

  WriteRegistryText(HKEY_CLASSES_ROOT, "http", "URL Protocol", "");
  DeleteRegistryTree(HKEY_CLASSES_ROOT, R"(http\shell)");
  SetOpenCommand("http", browser + " %1");
  SetLink("WebSite", "http://graphics.example/brindlecove");
  const HWND link = ui::Control(OpenBrowser(), IDC_WEB_LINK);
  EXPECT_EQ(ui::Text(link), "http://graphics.example/brindlecove");
  ui::Screenshot("web_link", Browser());
  ui::ClickAt(ui::CenterOf(link));
  EXPECT_EQ(OpenedWith(), " http://graphics.example/brindlecove");
  ui::WaitUntilIdle();  // the link has the number of the Preview button, whose dialog must not open
}

// Hands out the system's own web browser control, and keeps hold of it for the test.
class WebBrowserSpy final : public ComObject<IClassFactory> {
 public:
  WebBrowserSpy() {
    CoGetClassObject(CLSID_WebBrowser, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, m_system.PutVoid());
    CoRegisterClassObject(CLSID_WebBrowser, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_registration);
  }

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    CoRevokeClassObject(m_registration);
    m_system->CreateInstance(outer, IID_IWebBrowser2, m_browser.PutVoid());
    return m_browser->QueryInterface(iid, object);
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

  std::string Location() const {
    UniqueBstr url;
    m_browser->get_LocationURL(Out(url));
    return BstrToAnsi(url.get());
  }

 private:
  ComPtr<IClassFactory> m_system;
  ComPtr<IWebBrowser2> m_browser;
  DWORD m_registration = 0;
};

RECT ClientOf(HWND window) {
  RECT area{};
  GetClientRect(window, &area);
  return area;
}

TEST_F(ModuleTest, HelpShowsThePageBesideTheModuleInAControlThatFillsTheWindow) {
  ComPtr<WebBrowserSpy> spy = host.Run(MakeCom<WebBrowserSpy>);
  ui::ClickToolBarButton(OpenBrowser(), ID_HELP_WINDOW);
  const HWND help = ui::WaitForWindow("Brindlecove Help"), control = ui::WaitForClass("Shell Embedding", help);
  ui::Await("the navigation", [&] { return !host.Run([&] { return spy->Location(); }).empty(); });
  EXPECT_THAT(host.Run([&] { return spy->Location(); }), EndsWith(R"(C:\Brindlecove\jxhelp.htm)"));
  EXPECT_THAT(std::string(AsText(ReadBytes(R"(C:\Brindlecove\jxhelp.htm)"))), HasSubstr("Brindlecove Help"));
  host.Run([&] { spy.Reset(); });

  RECT place{};
  GetWindowRect(help, &place);
  EXPECT_EQ(Width(place), GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
  ui::Screenshot("help");
  SetWindowPos(help, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(ClientOf(control).right, ClientOf(help).right);
  EXPECT_EQ(ClientOf(control).bottom, ClientOf(help).bottom);

  ui::PressKey(VK_ESCAPE);
  ui::WaitUntilClosed(help);
}

}  // namespace
