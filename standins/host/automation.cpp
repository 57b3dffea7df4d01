/*
 * Makes a COM object out of a table of members, and in the other direction calls methods on any
 * dispatch object. A call passes from GetIDsOfNames to Invoke, which picks the member of the
 * wanted kind, and on to Call. Call records it, checks the arguments, applies the failures and
 * actions set in the Studio and then runs the member. The Studio's lists are shared between
 * threads and are touched under its lock. An exception thrown on the way is turned into an
 * EXCEPINFO, since it must not cross the COM boundary.
 */
#include "standins/host/automation.h"

#include <algorithm>

#include "framework/ansi.h"
#include "framework/error.h"
#include "framework/text.h"

namespace standin {
namespace {

// Demanding one dimension lets Texts and Block take the length from the first bound alone.
bool IsVector(const VARIANT& value, VARTYPE element) {
  return value.vt == (VT_ARRAY | element) && value.parray && value.parray->cDims == 1;
}

// Types must match exactly, without conversion: a VT_I2 does not pass for l, though its value
// would fit. The letter o also accepts an omitted text, and v a text or a long. Any letter not
// listed means an output argument, whose target must not be null because Fill writes through it.
bool Fits(char letter, const VARIANT* value) {
  switch (letter) {
    case 't': return value->vt == VT_BSTR;
    case 'l': return value->vt == VT_I4;
    case 'h': return value->vt == VT_I2;
    case 'd': return value->vt == VT_R8;
    case 'b': return value->vt == VT_BOOL;
    case 'T': return IsVector(*value, VT_BSTR);
    case 'B': return IsVector(*value, VT_I1);
    case 'o': return value->vt == VT_BSTR || value->vt == VT_EMPTY;
    case 'v': return value->vt == VT_BSTR || value->vt == VT_I4;
    default: return value->vt == (VT_VARIANT | VT_BYREF) && value->pvarVal;
  }
}

HRESULT Check(const Member& member, const DISPPARAMS& parameters, const Arguments& arguments) {
  if (arguments.values.size() != member.signature.size()) return DISP_E_BADPARAMCOUNT;
  const bool namesValue = parameters.cNamedArgs == 1 && parameters.rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
  // By the rules of IDispatch a property put names its value with DISPID_PROPERTYPUT. Any other
  // kind of call must come without named arguments.
  if (member.kind == kPut ? !namesValue : parameters.cNamedArgs != 0) return DISP_E_PARAMNOTFOUND;
  return std::ranges::equal(member.signature, arguments.values, Fits) ? S_OK : DISP_E_TYPEMISMATCH;
}

std::string Join(const std::vector<std::string>& texts) {
  std::string joined;
  // The first text is recognised by its address, so equal texts are still separated: two times "a"
  // gives "a, a".
  for (const std::string& text : texts) joined += (&text == texts.data() ? "" : ", ") + text;
  return joined;
}

std::string Describe(const Arguments& arguments, size_t i) {
  const VARIANT& value = *arguments.values[i];
  if (IsVector(value, VT_BSTR)) return '[' + Join(arguments.Texts(i)) + ']';
  if (IsVector(value, VT_I1)) return Format("%zu bytes", arguments.Block(i).size());
  // Has to come before the switch, whose cases compare the whole type and know no references.
  if (value.vt & VT_BYREF) return "out";
  switch (value.vt) {
    case VT_EMPTY: return "empty";
    case VT_BSTR: return '"' + arguments.Text(i) + '"';
    case VT_I2:
    case VT_I4: return std::to_string(arguments.Long(i));
    case VT_R8: return Format("%g", value.dblVal);
    case VT_BOOL: return value.boolVal ? "true" : "false";
    default: return Format("type %d", value.vt);
  }
}

// A method gives Application.Open("x.tms"), a property read Application.ActiveCanvas and a
// property put Application.Context = "x". The entries in failingMembers and actionsBeforeCalls are
// compared with this text, so a change of format changes which calls they match.
std::string DescribeCall(const std::string& name, WORD kind, const Arguments& arguments) {
  std::vector<std::string> texts;
  for (size_t i = 0; i < arguments.values.size(); ++i) texts.push_back(Describe(arguments, i));
  std::string assignment;
  if (kind == kPut && !texts.empty()) {
    assignment = " = " + texts.back();
    texts.pop_back();
  }
  return name + (kind == kMethod || !texts.empty() ? '(' + Join(texts) + ')' : "") + assignment;
}

// The strings are released into the structure, and whoever made the call frees them. A caller may
// pass no structure and then gets the bare status.
HRESULT Raise(EXCEPINFO* exception, const std::string& description) {
  if (exception) {
    *exception = {
        .bstrSource = MakeBstr("Tamso").release(), .bstrDescription = MakeBstr(description).release(), .scode = E_FAIL};
  }
  return DISP_E_EXCEPTION;
}

// A DISPID is one more than the index of the first member of that name.
class HostObject final : public CountedObject<IDispatch> {
 public:
  HostObject(StudioPtr studio, const char* kind, std::vector<Member> members)
      : CountedObject(std::move(studio)), m_kind(kind), m_members(std::move(members)) {}

  STDMETHODIMP GetTypeInfoCount(UINT* count) override { return *count = 0; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }

  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    std::fill_n(ids, count, DISPID_UNKNOWN);
    // One name at a time: further names would be those of parameters, which members do not have.
    if (count != 1) return DISP_E_UNKNOWNNAME;
    const std::string name = ToAnsi(names[0]);
    const auto found = std::ranges::find_if(m_members, [&](const Member& m) { return EqualsNoCase(m.name, name); });
    if (found == m_members.end() || IsIn(m_studio->missingMembers, *found)) return DISP_E_UNKNOWNNAME;
    // Starts at 1 because DISPID 0 stands for an object's default member.
    ids[0] = static_cast<DISPID>(found - m_members.begin()) + 1;
    return S_OK;
  }

  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                      EXCEPINFO* exception, UINT*) override {
    // Missing members are tested here too, as the caller may have asked for the DISPID before the
    // member was declared missing.
    if (id < 1 || id > std::ssize(m_members) || IsIn(m_studio->missingMembers, m_members[id - 1]))
      return DISP_E_MEMBERNOTFOUND;
    const std::string_view name = m_members[id - 1].name;
    // Reading and writing one property are two members with one name, while the DISPID points at
    // the first. The kind therefore decides, and if the flags allow several kinds, the first match
    // in the table wins.
    const auto member =
        std::ranges::find_if(m_members, [&](const Member& m) { return m.name == name && m.kind & flags; });
    if (member == m_members.end())
      return Refuse(FullName(m_members[id - 1]) + " invoked as the wrong kind", DISP_E_MEMBERNOTFOUND);
    try {
      return Call(*member, *parameters, result);
    } catch (const std::exception& error) {
      return Raise(exception, error.what());
    }
  }

 private:
  std::string FullName(const Member& member) const { return m_kind + '.' + member.name; }

  // Takes the lock itself, unlike Fails and ActionsBefore.
  bool IsIn(const std::set<std::string>& names, const Member& member) const {
    const auto lock = m_studio->Lock();
    return names.contains(FullName(member));
  }

  // An entry names the member, or the beginning of a call as Calls() writes it. The caller holds the lock.
  bool Fails(const Member& member, const std::string& call) const {
    return std::ranges::any_of(m_studio->failingMembers, [&](const std::string& entry) {
      // "Application.Open" matches each call of that member but not of one whose name merely
      // begins so. With a parenthesis the entry is a prefix: Application.Open("C: matches just the
      // calls whose text starts with C:.
      return entry == FullName(member) || (entry.find('(') != std::string::npos && call.starts_with(entry));
    });
  }

  // The caller holds the lock.
  std::vector<std::function<void()>> ActionsBefore(const std::string& call) const {
    // Holds copies, so that Call can run the actions after it has let go of the lock.
    std::vector<std::function<void()>> actions;
    for (const auto& [beginning, action] : m_studio->actionsBeforeCalls)
      if (call.starts_with(beginning)) actions.push_back(action);
    return actions;
  }

  // Call comes here with the lock already held, so the lock has to be one that the same thread can
  // take twice.
  HRESULT Refuse(const std::string& call, HRESULT status) {
    const auto lock = m_studio->Lock();
    m_studio->violations.push_back(Format("%s: 0x%08lX", call.c_str(), status));
    return status;
  }

  HRESULT Call(const Member& member, const DISPPARAMS& parameters, VARIANT* result) {
    Arguments arguments;
    // IDispatch delivers arguments last first; counting down restores the written order.
    for (UINT i = parameters.cArgs; i-- > 0;) arguments.values.push_back(&parameters.rgvarg[i]);
    auto lock = m_studio->Lock();
    // Recorded before any check, so that refused and failing calls appear in the list as well. The
    // reference points into the shared list and is used just while the lock is held.
    const std::string& call = m_studio->calls.emplace_back(DescribeCall(FullName(member), member.kind, arguments));
    if (const HRESULT status = Check(member, parameters, arguments); FAILED(status)) return Refuse(call, status);
    if (Fails(member, call)) throw std::runtime_error(FullName(member) + " failed");
    if (const std::vector<std::function<void()>> actions = ActionsBefore(call); !actions.empty()) {
      // Without the lock an action can wait for another thread that needs it.
      lock.unlock();
      for (const auto& action : actions) action();
      lock.lock();
    }
    if (!member.locked) lock.unlock();
    COleVariant answer = member.run(arguments);
    // Detach hands the value to the caller; without a result pointer, `answer` frees it itself.
    if (result) *result = answer.Detach();
    return S_OK;
  }

  const std::string m_kind;
  const std::vector<Member> m_members;
};

}  // namespace

// Valid for an argument that passed as T. The texts are copies and may outlive the call.
std::vector<std::string> Arguments::Texts(size_t i) const {
  std::vector<std::string> texts;
  const SAFEARRAY& array = *values[i]->parray;
  for (BSTR text : std::span(static_cast<BSTR*>(array.pvData), array.rgsabound[0].cElements))
    texts.push_back(BstrToAnsi(text));
  return texts;
}

// A view into the caller's array, not a copy, so it must not be kept beyond the call.
ByteSpan Arguments::Block(size_t i) const {
  const SAFEARRAY& array = *values[i]->parray;
  return {static_cast<const uint8_t*>(array.pvData), array.rgsabound[0].cElements};
}

void Arguments::Fill(size_t i, long value) const {
  // Frees what the caller's variant held, which the assignment below would otherwise leak.
  VariantClear(values[i]->pvarVal);
  *values[i]->pvarVal = COleVariant(value).Detach();
}

COleVariant MakeObject(StudioPtr studio, const char* kind, std::vector<Member> members) {
  return COleVariant(MakeCom<HostObject>(std::move(studio), kind, std::move(members)).Get());
}

// Failures come back as exceptions that begin with the method's name. The arguments are taken by
// value because they are reversed in place.
COleVariant CallMethod(IDispatch* object, const std::string& name, std::vector<COleVariant> arguments) {
  if (!object) throw std::runtime_error(name + ": there is no object to call");
  std::wstring wideName = ToWide(name);
  LPOLESTR names[] = {wideName.data()};
  DISPID id;
  ThrowIfFailed(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
  // DISPPARAMS wants the last argument first: a, b is passed as b, a.
  std::ranges::reverse(arguments);
  DISPPARAMS parameters{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
  COleVariant result;
  EXCEPINFO raised{};
  const HRESULT status =
      object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kMethod, &parameters, &result, &raised, nullptr);
  // The strings now belong to us. They get owners before anything can throw, so each way out frees
  // them.
  const UniqueBstr source(raised.bstrSource), description(raised.bstrDescription), helpFile(raised.bstrHelpFile);
  // The object's own description is preferred to the system's general text for the status.
  if (description) throw COleDispatchException(status, name + ": " + BstrToAnsi(description.get()));
  if (FAILED(status)) throw COleDispatchException(status, name + ": " + SystemErrorText(status));
  return result;
}

}  // namespace standin
