// The automation side of an object: IDispatch over a table of typed member functions.
#pragma once

#include <functional>
#include <vector>

#include "framework/com.h"

// A BOOL* parameter. Callers pass it as a 16-bit or a 32-bit value, or as a VARIANT, by reference.
class BoolReference {
 public:
  explicit BoolReference(VARIANT& argument);
  void operator=(bool value);

 private:
  VARIANT& m_argument;
};

// A VARIANT parameter that nobody reads, and that a caller may leave out when it is the last.
struct Unused {};

// The arguments of one call, in the order of the method's parameters.
class DispatchArguments {
 public:
  explicit DispatchArguments(const DISPPARAMS& parameters) : m_parameters(parameters) {}

  size_t Count() const { return m_parameters.cArgs; }
  // The place in DISPPARAMS of the argument whose conversion has raised, if one has.
  std::optional<UINT> Culprit() const { return m_converting; }

  template <class T>
  T At(size_t index) {
    if constexpr (std::is_same_v<T, Unused>) {
      return {};
    } else {
      m_converting = static_cast<UINT>(Count() - 1 - index);
      T value = Convert<T>(m_parameters.rgvarg[*m_converting]);
      m_converting.reset();
      return value;
    }
  }

 private:
  template <class T>
  static T Convert(VARIANT& argument) {
    if constexpr (std::is_same_v<T, BoolReference> || std::is_same_v<T, COleVariant>) {
      return T(argument);
    } else {
      return COleVariant(argument).To<T>();
    }
  }

  const DISPPARAMS& m_parameters;
  std::optional<UINT> m_converting;
};

// Derive from it beside ComObject: class C : public ComObject<CCmdTarget>.
// An exception from a method goes back to the caller as an automation exception.
class CCmdTarget : public IDispatch {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID, WORD kind, DISPPARAMS* parameters, VARIANT* result,
                      EXCEPINFO* exception, UINT* badArgument) override;

 protected:
  ~CCmdTarget() = default;

  // Null for an object that the type library does not describe.
  virtual ComPtr<ITypeInfo> DispatchTypeInfo() { return nullptr; }

  // Parameters: COleVariant, Unused, BoolReference, or a type that COleVariant::To knows.
  // Result: void, long or ComPtr<IDispatch>.
  template <class Result, class Class, class... Parameters>
  void AddMethod(DISPID id, const wchar_t* name, Result (Class::*method)(Parameters...)) {
    constexpr bool optional[] = {false, std::is_same_v<Parameters, Unused>...};
    constexpr size_t count = sizeof...(Parameters);
    const auto call = [ self = static_cast<Class*>(this),
                        method ]<size_t... I>(DispatchArguments & arguments, std::index_sequence<I...>) {
      std::tuple converted{self, arguments.At<std::remove_cvref_t<Parameters>>(I)...};
      if constexpr (std::is_void_v<Result>) {
        std::apply(method, converted);
        return COleVariant();
      } else {
        return ToResult(std::apply(method, converted));
      }
    };
    m_methods.push_back({id, name, count - optional[count], count, [call](DispatchArguments& arguments) {
                           return call(arguments, std::index_sequence_for<Parameters...>());
                         }});
  }

 private:
  struct Method {
    DISPID id;
    const wchar_t* name;
    size_t fewestArguments;
    size_t mostArguments;
    std::function<COleVariant(DispatchArguments&)> call;
  };

  static COleVariant ToResult(long value) { return COleVariant(value); }
  static COleVariant ToResult(const ComPtr<IDispatch>& object) { return COleVariant(object.Get()); }
  HRESULT Run(const Method& method, DispatchArguments arguments, VARIANT* result, EXCEPINFO* exception,
              UINT* badArgument);

  std::vector<Method> m_methods;
};

// To QueryInterface, a command target is its IDispatch.
__CRT_UUID_DECL(CCmdTarget, 0x00020400, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46)
