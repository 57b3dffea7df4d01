// Turns a member function into a message handler. The function's own signature says how to unpack the message:
//
//   ()                 nothing
//   (POINT), (SIZE)    lParam, as the mouse messages and WM_SIZE pack it
//   (A)                wParam
//   (A, B)             wParam and lParam
//
// A and B may be numbers, handles, pointers, or references to what the parameter points to. The result may be void,
// which answers 0, or anything that fits an LRESULT.
#pragma once

#include <windows.h>

#include <functional>
#include <type_traits>

using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;

template <class T>
LPARAM PackParameter(T value) {
  if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
    return reinterpret_cast<LPARAM>(value);
  } else {
    return static_cast<LPARAM>(value);
  }
}

template <class T>
T UnpackParameter(LPARAM value) {
  if constexpr (std::is_same_v<T, POINT>) {
    return {static_cast<short>(LOWORD(value)), static_cast<short>(HIWORD(value))};
  } else if constexpr (std::is_same_v<T, SIZE>) {
    return {LOWORD(value), HIWORD(value)};
  } else if constexpr (std::is_reference_v<T>) {
    return *reinterpret_cast<std::remove_reference_t<T>*>(value);
  } else if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<T>(value);
  } else {
    return static_cast<T>(value);
  }
}

namespace detail {

template <class Method>
struct MethodTraits;

template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...)> {
  using Class = C;
  static constexpr bool kTakesLParamOnly =
      sizeof...(A) == 1 && ((std::is_same_v<A, POINT> || std::is_same_v<A, SIZE>)&&...);

  template <class Method>
  static LRESULT Call(C* object, Method method, LPARAM first, LPARAM second) {
    const auto call = [&]<size_t... I>(std::index_sequence<I...>) {
      return (object->*method)(UnpackParameter<A>(I == 0 ? first : second)...);
    };
    if constexpr (std::is_void_v<R>) {
      call(std::index_sequence_for<A...>());
      return 0;
    } else {
      return PackParameter(call(std::index_sequence_for<A...>()));
    }
  }
};

template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...) const> : MethodTraits<R (C::*)(A...)> {};

}  // namespace detail

template <class Base, class Method>
MessageHandler MakeMessageHandler(Base* object, Method method) {
  using Traits = detail::MethodTraits<Method>;
  return [self = static_cast<typename Traits::Class*>(object), method](WPARAM wParam, LPARAM lParam) {
    return Traits::Call(self, method, Traits::kTakesLParamOnly ? lParam : static_cast<LPARAM>(wParam), lParam);
  };
}

template <class Base, class Method>
MessageHandler MakeNotifyHandler(Base* object, Method method) {
  using Traits = detail::MethodTraits<Method>;
  return [self = static_cast<typename Traits::Class*>(object), method](WPARAM, LPARAM lParam) {
    return Traits::Call(self, method, lParam, 0);
  };
}
