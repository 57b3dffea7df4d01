// Owners for interfaces and automation values, and the base of our own COM objects.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <utility>

#include "framework/bytes.h"
#include "framework/handle.h"

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes a reference of its own on an object that is only lent.
  explicit ComPtr(T* object) : m_object(object) {
    if (m_object) m_object->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.m_object) {}
  ComPtr(ComPtr&& other) noexcept : m_object(other.Detach()) {}
  template <std::derived_from<T> U>
  ComPtr(ComPtr<U> other) : m_object(other.Detach()) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(m_object, other.m_object);
    return *this;
  }
  ~ComPtr() { Reset(); }

  // Takes over a reference that the caller holds.
  static ComPtr Adopt(T* object) {
    ComPtr pointer;
    pointer.m_object = object;
    return pointer;
  }

  T* Get() const { return m_object; }
  T* operator->() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }

  T* Detach() { return std::exchange(m_object, nullptr); }
  void Reset() {
    if (T* const object = Detach()) object->Release();
  }

  // Lets go of the object and receives another through an out-parameter.
  T** Put() {
    Reset();
    return &m_object;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  // Hands a new reference out through a COM method's out-parameter.
  template <class U>
  HRESULT CopyTo(U** out) const {
    if (!out) return E_POINTER;
    *out = ComPtr(*this).Detach();
    return S_OK;
  }

 private:
  T* m_object = nullptr;
};

// Null when there is no object or it lacks the interface.
template <class Interface>
ComPtr<Interface> Query(IUnknown* object) {
  ComPtr<Interface> found;
  if (object) object->QueryInterface(__uuidof(Interface), found.PutVoid());
  return found;
}

template <class Interface>
ComPtr<Interface> CreateInstance(REFCLSID clsid) {
  ComPtr<Interface> created;
  CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(Interface), created.PutVoid());
  return created;
}

// While one of these exists the module answers that it cannot be unloaded.
class ModuleReference {
 public:
  ModuleReference() { Lock(true); }
  ModuleReference(const ModuleReference&) : ModuleReference() {}
  ModuleReference& operator=(const ModuleReference&) = default;
  ~ModuleReference() { Lock(false); }

  static void Lock(bool lock);
  static bool Any();
};

// IUnknown for a class that implements the listed interfaces. Such an object is made by MakeCom.
template <class... Interfaces>
class ComObject : public Interfaces... {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = FindInterface(iid);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --m_references;
    if (left == 0) {
      m_references = kDying;
      delete this;
    }
    return left;
  }

  IUnknown* Identity() { return static_cast<std::tuple_element_t<0, std::tuple<Interfaces...>>*>(this); }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

  // Overridden to answer the base interfaces of those listed, or further ones.
  virtual void* FindInterface(REFIID iid) {
    void* found = iid == IID_IUnknown ? Identity() : nullptr;
    ((iid == __uuidof(Interfaces) ? void(found = static_cast<Interfaces*>(this)) : void()), ...);
    return found;
  }

 private:
  // A reference that a destructor takes and gives back must not start a second destruction.
  static constexpr ULONG kDying = 1 << 30;

  ModuleReference m_module;
  std::atomic<ULONG> m_references = 1;
};

template <class T, class... Arguments>
ComPtr<T> MakeCom(Arguments&&... arguments) {
  return ComPtr<T>::Adopt(new T(std::forward<Arguments>(arguments)...));
}

// Enters a single-threaded apartment for the length of a scope, unless the thread is in another kind already.
class [[nodiscard]] ComApartment {
 public:
  ComApartment() : m_entered(SUCCEEDED(CoInitialize(nullptr))) {}
  ComApartment(const ComApartment&) = delete;
  ~ComApartment() {
    if (m_entered) CoUninitialize();
  }

 private:
  bool m_entered;
};

template <class Pointer>
using UniqueTaskMemory = Unique<Pointer, CoTaskMemFree>;

using UniqueBstr = Unique<BSTR, SysFreeString>;

UniqueBstr MakeBstr(std::string_view text);
std::string BstrToAnsi(BSTR text);

// Registry form: upper case, in braces.
std::string GuidToString(REFGUID guid);

// Has the size and layout of a VARIANT, so an array of these is an argument list.
class COleVariant : public VARIANT {
 public:
  COleVariant() : VARIANT{} {}
  explicit COleVariant(short value);
  explicit COleVariant(int value) : COleVariant(long{value}) {}
  explicit COleVariant(long value);
  explicit COleVariant(double value);
  explicit COleVariant(bool value);
  explicit COleVariant(std::string_view text);
  explicit COleVariant(const char* text) : COleVariant(std::string_view(text)) {}
  explicit COleVariant(IDispatch* object);
  // By reference, for a callee to fill.
  explicit COleVariant(COleVariant* target);
  // A one-dimensional array of BSTR, or of VT_I1.
  explicit COleVariant(std::span<const std::string> texts);
  explicit COleVariant(ByteSpan bytes);
  // The same array over memory that stays the caller's, which saves a copy of a large block. The memory must outlive
  // the value, which may clear it when it is destroyed; its copies are copies of the bytes.
  static COleVariant Lending(std::span<uint8_t> bytes);
  // Copies; a value that is passed by reference is followed.
  explicit COleVariant(const VARIANT& other);

  COleVariant(const COleVariant& other) : COleVariant(static_cast<const VARIANT&>(other)) {}
  COleVariant(COleVariant&& other) noexcept : VARIANT(other.Detach()) {}
  COleVariant& operator=(COleVariant other) noexcept {
    std::swap<VARIANT>(*this, other);
    return *this;
  }
  ~COleVariant() { VariantClear(this); }

  VARIANT Detach() { return std::exchange<VARIANT>(*this, VARIANT{}); }

  // The value converted by the rules of automation; raises COleException when those have no conversion.
  COleVariant As(VARTYPE type) const;
  // The same for long, unsigned long, bool, double, std::string and ComPtr<IDispatch>, which is null for no value.
  template <class T>
  T To() const {
    if constexpr (std::is_same_v<T, long>) return As(VT_I4).lVal;
    if constexpr (std::is_same_v<T, unsigned long>) return vt == VT_I4 ? static_cast<T>(lVal) : As(VT_UI4).ulVal;
    if constexpr (std::is_same_v<T, bool>) return As(VT_BOOL).boolVal != VARIANT_FALSE;
    if constexpr (std::is_same_v<T, double>) return As(VT_R8).dblVal;
    if constexpr (std::is_same_v<T, std::string>) return BstrToAnsi(As(VT_BSTR).bstrVal);
    if constexpr (std::is_same_v<T, ComPtr<IDispatch>>) return vt <= VT_NULL ? nullptr : T(As(VT_DISPATCH).pdispVal);
  }

  // The object that the value holds as VT_DISPATCH, or null.
  IDispatch* Object() const { return vt == VT_DISPATCH ? pdispVal : nullptr; }
};
