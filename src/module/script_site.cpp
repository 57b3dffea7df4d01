#include "module/script_site.h"

#include "framework/error.h"
#include "framework/text.h"

namespace {

constexpr CLSID kVBScriptClsid{0xB54F3741, 0x5B07, 0x11CF, {0xA4, 0xB0, 0x00, 0xAA, 0x00, 0x4A, 0x55, 0xE8}};

constexpr wchar_t kApplicationItem[] = L"Tamso";
constexpr wchar_t kTemplateItem[] = L"MossberkTemplate";

std::string MarkerLine(LONG column) { return column > 0 && column < 255 ? std::string(column - 1, '-') + 'v' : ""; }

std::string DescribeError(IActiveScriptError& error) {
  EXCEPINFO exception{};
  error.GetExceptionInfo(&exception);
  const UniqueBstr source(exception.bstrSource), description(exception.bstrDescription), help(exception.bstrHelpFile);
  DWORD context = 0;
  ULONG line = 0;
  LONG column = 0;
  error.GetSourcePosition(&context, &line, &column);
  UniqueBstr lineText;
  error.GetSourceLineText(Out(lineText));
  return Format("Source:'%s'\nFile:'%s'  Line:%d  Char:%ld\nError:%d  '%s'\n%s\n%s", BstrToAnsi(source.get()).c_str(),
                "File", static_cast<int>(line), column, exception.wCode, BstrToAnsi(description.get()).c_str(),
                MarkerLine(column).c_str(), BstrToAnsi(lineText.get()).c_str());
}

}  // namespace

// What the engine holds of the site. It counts its own references and passes each call on to the control's site while
// that is there; afterwards it answers E_UNEXPECTED.
class CScriptSite::CEngineSite final : public ComObject<IActiveScriptSite, IActiveScriptSiteWindow> {
 public:
  explicit CEngineSite(CScriptSite& site) : m_site(&site) {}
  void Detach() { m_site = nullptr; }

  STDMETHODIMP GetLCID(LCID* locale) override { return Pass(&CScriptSite::GetLCID, locale); }
  STDMETHODIMP GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) override {
    return Pass(&CScriptSite::GetItemInfo, name, mask, item, typeInfo);
  }
  STDMETHODIMP GetDocVersionString(BSTR* version) override { return Pass(&CScriptSite::GetDocVersionString, version); }
  STDMETHODIMP OnScriptTerminate(const VARIANT* result, const EXCEPINFO* exception) override {
    return Pass(&CScriptSite::OnScriptTerminate, result, exception);
  }
  STDMETHODIMP OnStateChange(SCRIPTSTATE state) override { return Pass(&CScriptSite::OnStateChange, state); }
  STDMETHODIMP OnScriptError(IActiveScriptError* error) override { return Pass(&CScriptSite::OnScriptError, error); }
  STDMETHODIMP OnEnterScript() override { return Pass(&CScriptSite::OnEnterScript); }
  STDMETHODIMP OnLeaveScript() override { return Pass(&CScriptSite::OnLeaveScript); }
  STDMETHODIMP GetWindow(HWND* window) override { return Pass(&CScriptSite::GetWindow, window); }
  STDMETHODIMP EnableModeless(BOOL enable) override { return Pass(&CScriptSite::EnableModeless, enable); }

 private:
  template <class Method, class... Arguments>
  HRESULT Pass(Method method, Arguments... arguments) {
    return m_site ? (m_site->*method)(arguments...) : E_UNEXPECTED;
  }

  CScriptSite* m_site;
};

CScriptSite::CScriptSite(IUnknown& control, const CWnd& window, ApplicationSource application)
    : m_control(control), m_window(window), m_application(std::move(application)) {}

CScriptSite::~CScriptSite() { CloseEngine(); }

HRESULT CScriptSite::CreateEngine() {
  if (m_engine) return S_FALSE;
  m_engine = CreateInstance<IActiveScript>(kVBScriptClsid);
  if (!m_engine) return E_FAIL;
  m_engineSite = MakeCom<CEngineSite>(*this);
  return GuardCom([this] {
    ThrowIfFailed(m_engine->QueryInterface(__uuidof(IActiveScriptParse), m_parser.PutVoid()));
    ThrowIfFailed(m_engine->SetScriptSite(m_engineSite.Get()));
    m_parser->InitNew();
    m_engine->AddNamedItem(kApplicationItem, SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE);
    return m_engine->AddNamedItem(kTemplateItem, SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE);
  });
}

void CScriptSite::CloseEngine() {
  m_parser.Reset();
  if (const ComPtr<IActiveScript> engine = std::move(m_engine)) engine->Close();
  if (const ComPtr<CEngineSite> site = std::move(m_engineSite)) site->Detach();
}

STDMETHODIMP CScriptSite::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) {
  const bool wantsType = mask & SCRIPTINFO_ITYPEINFO, wantsItem = mask & SCRIPTINFO_IUNKNOWN;
  if (!name || (wantsType && !typeInfo) || (wantsItem && !item)) return E_INVALIDARG;
  if (wantsType) *typeInfo = nullptr;
  if (wantsItem) *item = nullptr;

  // The template never has an object.
  if (_wcsicmp(name, kTemplateItem) == 0 && wantsType) return S_OK;
  if (_wcsicmp(name, kApplicationItem) != 0) return TYPE_E_ELEMENTNOTFOUND;
  if (!wantsItem) return S_OK;
  *item = m_application().Detach();
  return *item ? S_OK : TYPE_E_ELEMENTNOTFOUND;
}

STDMETHODIMP CScriptSite::OnScriptError(IActiveScriptError* error) {
  if (!error) return E_INVALIDARG;
  GuardQuietly([&] { m_window.ShowMessage(DescribeError(*error)); });
  return S_OK;
}

STDMETHODIMP CScriptSite::GetWindow(HWND* window) {
  if (!window) return E_INVALIDARG;
  *window = m_window.Handle();
  return S_OK;
}
