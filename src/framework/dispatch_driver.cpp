#include "framework/dispatch_driver.h"

#include <algorithm>

#include "framework/ansi.h"
#include "framework/error.h"

namespace {

// The status alone does not say which of a command's many calls failed.
std::string DescribeFailure(const DispatchMember& member, HRESULT status) {
  return ToAnsi(member.name) + ": " + SystemErrorText(status);
}

[[noreturn]] void RaiseDispatchException(const DispatchMember& member, EXCEPINFO& info) {
  if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
  const UniqueBstr source(info.bstrSource), description(info.bstrDescription), helpFile(info.bstrHelpFile);
  const HRESULT status = FAILED(info.scode) ? info.scode : DISP_E_EXCEPTION;
  const std::string text = BstrToAnsi(description.get());
  throw COleDispatchException(status, text.empty() ? DescribeFailure(member, status) : text);
}

}  // namespace

DispatchMember COleDispatchDriver::Find(const wchar_t* name) const {
  DispatchMember member{.name = name};
  if (m_object) m_object->GetIDsOfNames(IID_NULL, const_cast<wchar_t**>(&name), 1, LOCALE_USER_DEFAULT, &member.id);
  return member;
}

COleVariant COleDispatchDriver::InvokeHelper(DispatchMember member, WORD kind, bool wantsResult,
                                             std::span<COleVariant> arguments) const {
  // The call may close the browser, and this driver with it.
  const ComPtr<IDispatch> object = m_object;
  if (!object) throw COleException(CO_E_OBJNOTCONNECTED);

  std::ranges::reverse(arguments);
  DISPID value = DISPID_PROPERTYPUT;
  const bool isPut = kind == DISPATCH_PROPERTYPUT;
  DISPPARAMS parameters{arguments.data(), isPut ? &value : nullptr, static_cast<UINT>(arguments.size()), isPut};
  COleVariant result;
  EXCEPINFO exception{};
  UINT badArgument = 0;
  const HRESULT status = object->Invoke(member.id, IID_NULL, LOCALE_USER_DEFAULT, kind, &parameters,
                                        wantsResult ? &result : nullptr, &exception, &badArgument);
  if (status == DISP_E_EXCEPTION) RaiseDispatchException(member, exception);
  if (FAILED(status)) throw COleException(status, DescribeFailure(member, status));
  return result;
}
