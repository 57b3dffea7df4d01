#pragma once

#include <array>
#include <memory>
#include <string>

#include "framework/com.h"

// A member of a late-bound object, under the name that it was looked up by.
struct DispatchMember {
  DISPID id = DISPID_UNKNOWN;
  const wchar_t* name = L"";
  bool IsMissing() const { return id == DISPID_UNKNOWN; }
};

// The base of a late-bound client. A derived class looks its members up as it is constructed:
//
//   DispatchMember m_scene = Find(L"Scene");
//
// A failed call raises COleDispatchException when the object reports an exception, whose text is the object's own
// description, and COleException otherwise, whose text names the member: "Scene: Member not found."
class COleDispatchDriver {
 public:
  COleDispatchDriver() = default;
  explicit COleDispatchDriver(ComPtr<IDispatch> object) : m_object(std::move(object)) {}

  const ComPtr<IDispatch>& Dispatch() const { return m_object; }
  void ReleaseDispatch() { m_object.Reset(); }

 protected:
  // Missing when the object lacks the member; calling that fails. The member keeps the name, so give a literal.
  DispatchMember Find(const wchar_t* name) const;

  // The result is void, long, bool, double, std::string, COleVariant, or a driver class. A driver comes back in a
  // unique_ptr, which is null when the member gave no object.
  template <class Result = void, class... Arguments>
  auto Call(DispatchMember member, Arguments&&... arguments) const {
    return Convert<Result>(
        Invoke(member, DISPATCH_METHOD, !std::is_void_v<Result>, std::forward<Arguments>(arguments)...));
  }
  template <class Result, class... Arguments>
  auto Get(DispatchMember member, Arguments&&... arguments) const {
    return Convert<Result>(Invoke(member, DISPATCH_PROPERTYGET, true, std::forward<Arguments>(arguments)...));
  }
  // The last argument is the value.
  template <class... Arguments>
  void Put(DispatchMember member, Arguments&&... arguments) const {
    Invoke(member, DISPATCH_PROPERTYPUT, false, std::forward<Arguments>(arguments)...);
  }

 private:
  template <class... Arguments>
  COleVariant Invoke(DispatchMember member, WORD kind, bool wantsResult, Arguments&&... arguments) const {
    std::array<COleVariant, sizeof...(Arguments)> packed{COleVariant(std::forward<Arguments>(arguments))...};
    return InvokeHelper(member, kind, wantsResult, packed);
  }
  COleVariant InvokeHelper(DispatchMember member, WORD kind, bool wantsResult, std::span<COleVariant> arguments) const;

  template <class Result>
  static auto Convert(COleVariant value) {
    if constexpr (std::is_base_of_v<COleDispatchDriver, Result>) {
      ComPtr<IDispatch> object = value.To<ComPtr<IDispatch>>();
      return object ? std::make_unique<Result>(std::move(object)) : nullptr;
    } else if constexpr (std::is_same_v<Result, COleVariant>) {
      return value;
    } else if constexpr (!std::is_void_v<Result>) {
      return value.To<Result>();
    }
  }

  ComPtr<IDispatch> m_object;
};
