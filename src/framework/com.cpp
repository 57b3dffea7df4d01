#include "framework/com.h"

#include <algorithm>
#include <new>

#include "framework/ansi.h"
#include "framework/error.h"

namespace {

std::atomic<long> g_moduleReferences;

SAFEARRAY* NewVector(VARTYPE type, size_t count) {
  SAFEARRAY* const array = SafeArrayCreateVector(type, 0, static_cast<ULONG>(count));
  if (!array) throw std::bad_alloc();
  return array;
}

}  // namespace

void ModuleReference::Lock(bool lock) { g_moduleReferences += lock ? 1 : -1; }

bool ModuleReference::Any() { return g_moduleReferences > 0; }

UniqueBstr MakeBstr(std::string_view text) {
  const std::wstring wide = ToWide(text);
  UniqueBstr made(SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())));
  if (!made) throw std::bad_alloc();
  return made;
}

std::string BstrToAnsi(BSTR text) { return ToAnsi({text, SysStringLen(text)}); }

std::string GuidToString(REFGUID guid) {
  wchar_t text[39];
  StringFromGUID2(guid, text, std::size(text));
  return ToAnsi(text);
}

static_assert(sizeof(COleVariant) == sizeof(VARIANT));

COleVariant::COleVariant(short value) : COleVariant() {
  vt = VT_I2;
  iVal = value;
}

COleVariant::COleVariant(long value) : COleVariant() {
  vt = VT_I4;
  lVal = value;
}

COleVariant::COleVariant(double value) : COleVariant() {
  vt = VT_R8;
  dblVal = value;
}

COleVariant::COleVariant(bool value) : COleVariant() {
  vt = VT_BOOL;
  boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

COleVariant::COleVariant(std::string_view text) : COleVariant() {
  bstrVal = MakeBstr(text).release();
  vt = VT_BSTR;
}

COleVariant::COleVariant(IDispatch* object) : COleVariant() {
  vt = VT_DISPATCH;
  pdispVal = ComPtr(object).Detach();
}

COleVariant::COleVariant(COleVariant* target) : COleVariant() {
  vt = VT_VARIANT | VT_BYREF;
  pvarVal = target;
}

COleVariant::COleVariant(std::span<const std::string> texts) : COleVariant() {
  parray = NewVector(VT_BSTR, texts.size());
  vt = VT_ARRAY | VT_BSTR;
  std::ranges::transform(texts, static_cast<BSTR*>(parray->pvData),
                         [](const std::string& text) { return MakeBstr(text).release(); });
}

COleVariant::COleVariant(ByteSpan bytes) : COleVariant() {
  parray = NewVector(VT_I1, bytes.size());
  vt = VT_ARRAY | VT_I1;
  std::ranges::copy(bytes, static_cast<uint8_t*>(parray->pvData));
}

COleVariant COleVariant::Lending(std::span<uint8_t> bytes) {
  SAFEARRAY* array = nullptr;
  ThrowIfFailed(SafeArrayAllocDescriptorEx(VT_I1, 1, &array));
  // Wine frees the data of every array but a static one, which it clears instead.
  array->fFeatures |= FADF_STATIC;
  array->cbElements = 1;
  array->rgsabound[0] = {static_cast<ULONG>(bytes.size()), 0};
  array->pvData = bytes.data();
  COleVariant lending;
  lending.vt = VT_ARRAY | VT_I1;
  lending.parray = array;
  return lending;
}

COleVariant::COleVariant(const VARIANT& other) : COleVariant() {
  if ((other.vt & VT_BYREF) && !other.byref) throw COleException(E_POINTER);
  ThrowIfFailed(VariantCopyInd(this, const_cast<VARIANT*>(&other)));
}

COleVariant COleVariant::As(VARTYPE type) const {
  COleVariant converted;
  ThrowIfFailed(VariantChangeType(&converted, const_cast<COleVariant*>(this), 0, type));
  return converted;
}
