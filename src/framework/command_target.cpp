#include "framework/command_target.h"

#include <algorithm>

#include "framework/ansi.h"
#include "framework/error.h"
#include "resources/resource.h"

namespace {

HRESULT DescribeException(const std::exception& error, EXCEPINFO* exception) noexcept {
  const HRESULT status = StatusOfCurrentException();
  if (!exception) return status;
  *exception = {.scode = status};
  GuardQuietly([&] {
    exception->bstrSource = MakeBstr(LoadResourceString(IDS_APP_TITLE)).release();
    exception->bstrDescription = MakeBstr(error.what()).release();
  });
  return DISP_E_EXCEPTION;
}

}  // namespace

BoolReference::BoolReference(VARIANT& argument) : m_argument(argument) {
  constexpr VARTYPE kAccepted[] = {VT_BOOL, VT_I2, VT_I4, VT_INT, VT_VARIANT};
  if (std::ranges::count(kAccepted, argument.vt ^ VT_BYREF) == 0) throw COleException(DISP_E_TYPEMISMATCH);
  if (!argument.byref) throw COleException(E_POINTER);
}

void BoolReference::operator=(bool value) {
  switch (m_argument.vt & ~VT_BYREF) {
    case VT_BOOL: *m_argument.pboolVal = value ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_I2: *m_argument.piVal = value; break;
    case VT_VARIANT: *static_cast<COleVariant*>(m_argument.pvarVal) = COleVariant(value); break;
    default: *m_argument.plVal = value;
  }
}

STDMETHODIMP CCmdTarget::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = DispatchTypeInfo() ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CCmdTarget::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = index == 0 ? DispatchTypeInfo().Detach() : nullptr;
  return *info ? S_OK : DISP_E_BADINDEX;
}

STDMETHODIMP CCmdTarget::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids || count == 0 || !names[0]) return E_INVALIDARG;
  std::fill_n(ids, count, DISPID_UNKNOWN);
  const auto method = std::ranges::find_if(m_methods, [names](const Method& m) { return !_wcsicmp(m.name, names[0]); });
  if (method == m_methods.end()) return DISP_E_UNKNOWNNAME;
  ids[0] = method->id;
  return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

STDMETHODIMP CCmdTarget::Invoke(DISPID id, REFIID iid, LCID, WORD kind, DISPPARAMS* parameters, VARIANT* result,
                                EXCEPINFO* exception, UINT* badArgument) {
  if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  const auto method = std::ranges::find(m_methods, id, &Method::id);
  if (method == m_methods.end() || !(kind & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
  if (!parameters || (parameters->cArgs > 0 && !parameters->rgvarg)) return E_INVALIDARG;
  if (parameters->cNamedArgs > 0) return DISP_E_NONAMEDARGS;
  if (parameters->cArgs < method->fewestArguments || parameters->cArgs > method->mostArguments)
    return DISP_E_BADPARAMCOUNT;

  // The method may make the caller let go of us.
  const ComPtr<IDispatch> alive(this);
  return GuardCom([&] { return Run(*method, DispatchArguments(*parameters), result, exception, badArgument); });
}

HRESULT CCmdTarget::Run(const Method& method, DispatchArguments arguments, VARIANT* result, EXCEPINFO* exception,
                        UINT* badArgument) {
  try {
    COleVariant value = method.call(arguments);
    if (result) *result = value.Detach();
    return S_OK;
  } catch (const std::exception& error) {
    if (!arguments.Culprit()) return DescribeException(error, exception);
    if (badArgument) *badArgument = *arguments.Culprit();
    return StatusOfCurrentException();
  }
}
