// The host's automation objects are tables of members. They log each call and, unlike ordinary automation, convert
// nothing: an argument that is not in its exact wire form is refused and noted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/com.h"
#include "standins/host/studio.h"

namespace standin {

// In the order of the member's parameters.
struct Arguments {
  std::string Text(size_t i) const { return values[i]->vt == VT_BSTR ? BstrToAnsi(values[i]->bstrVal) : ""; }
  long Long(size_t i) const { return values[i]->vt == VT_I2 ? values[i]->iVal : values[i]->lVal; }
  std::vector<std::string> Texts(size_t i) const;
  ByteSpan Block(size_t i) const;
  void Fill(size_t i, long value) const;

  std::vector<VARIANT*> values;
};

// One letter for each parameter:
//   t text       l long          h short           d double          b boolean
//   T text array B byte array    o text or empty   v long or text    r variant by reference
using Signature = std::string_view;

struct Member {
  // A body may take the Arguments, and may answer anything that makes a COleVariant.
  template <class Body>
  Member(WORD invokeKind, const char* memberName, Signature parameters, Body body)
      : kind(invokeKind), name(memberName), signature(parameters), run([body](const Arguments& arguments) {
          const auto call = [&] {
            if constexpr (std::invocable<Body>)
              return body();
            else
              return body(arguments);
          };
          if constexpr (std::is_void_v<decltype(call())>)
            return call(), COleVariant();
          else
            return COleVariant(call());
        }) {}

  // For a member that may call into the module, and so runs without the studio's mutex.
  Member Unlocked() && {
    locked = false;
    return std::move(*this);
  }

  WORD kind;
  const char* name;
  Signature signature;
  std::function<COleVariant(const Arguments&)> run;
  bool locked = true;
};

inline constexpr WORD kGet = DISPATCH_PROPERTYGET, kPut = DISPATCH_PROPERTYPUT, kMethod = DISPATCH_METHOD;

// The object comes as a VT_DISPATCH value.
COleVariant MakeObject(StudioPtr studio, const char* kind, std::vector<Member> members);
inline COleVariant NoObject() { return COleVariant(static_cast<IDispatch*>(nullptr)); }

// Calls a method of the module by name; raises when that fails.
COleVariant CallMethod(IDispatch* object, const std::string& name, std::vector<COleVariant> arguments = {});

// A COM object whose references the studio counts.
template <class... Interfaces>
class CountedObject : public ComObject<Interfaces...> {
 public:
  STDMETHODIMP_(ULONG) AddRef() override {
    ++m_studio->references;
    return ComObject<Interfaces...>::AddRef();
  }
  STDMETHODIMP_(ULONG) Release() override {
    --m_studio->references;
    return ComObject<Interfaces...>::Release();
  }

 protected:
  explicit CountedObject(StudioPtr studio) : m_studio(std::move(studio)) { ++m_studio->references; }

  const StudioPtr m_studio;
};

}  // namespace standin
