#pragma once

#include <windows.h>
#include <activscp.h>

#include <functional>

#include "framework/window.h"

// The browser control's VBScript engine and the site that it needs. No script is ever loaded into it.
//
// The site is a part of the control: it shares the control's identity and references. The engine is given a site of
// its own (CEngineSite) that holds nothing of the control, so that a client who lets go of the control without closing
// it, as a script does, still ends the control, and with it the engine.
class CScriptSite final : public IActiveScriptSite, public IActiveScriptSiteWindow {
 public:
  using ApplicationSource = std::function<ComPtr<IDispatch>()>;

  CScriptSite(IUnknown& control, const CWnd& window, ApplicationSource application);
  CScriptSite(const CScriptSite&) = delete;
  CScriptSite& operator=(const CScriptSite&) = delete;
  ~CScriptSite();

  // S_FALSE when there is an engine already.
  HRESULT CreateEngine();
  void CloseEngine();

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return m_control.QueryInterface(iid, object); }
  STDMETHODIMP_(ULONG) AddRef() override { return m_control.AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return m_control.Release(); }

  STDMETHODIMP GetLCID(LCID*) override { return E_NOTIMPL; }
  STDMETHODIMP GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) override;
  STDMETHODIMP GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
  STDMETHODIMP OnStateChange(SCRIPTSTATE) override { return S_OK; }
  STDMETHODIMP OnScriptError(IActiveScriptError* error) override;
  STDMETHODIMP OnEnterScript() override { return S_OK; }
  STDMETHODIMP OnLeaveScript() override { return S_OK; }

  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

 private:
  class CEngineSite;

  IUnknown& m_control;
  const CWnd& m_window;
  const ApplicationSource m_application;
  ComPtr<CEngineSite> m_engineSite;
  ComPtr<IActiveScript> m_engine;
  ComPtr<IActiveScriptParse> m_parser;
};
