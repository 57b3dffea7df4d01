// Owners for the system's handles.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

template <auto Close>
struct HandleCloser {
  template <class Handle>
  void operator()(Handle handle) const {
    Close(handle);
  }
};

// Owns a handle of any kind: Unique<HKEY, RegCloseKey>.
template <class Handle, auto Close>
using Unique = std::unique_ptr<std::remove_pointer_t<Handle>, HandleCloser<Close>>;

using UniqueHandle = Unique<HANDLE, CloseHandle>;
using UniqueGlobal = Unique<HGLOBAL, GlobalFree>;
using UniqueMenu = Unique<HMENU, DestroyMenu>;
using UniqueIcon = Unique<HICON, DestroyIcon>;
using UniqueBitmap = Unique<HBITMAP, DeleteObject>;
using UniqueFont = Unique<HFONT, DeleteObject>;
using UniqueBrush = Unique<HBRUSH, DeleteObject>;
using UniqueDC = Unique<HDC, DeleteDC>;

// For the functions that fail with INVALID_HANDLE_VALUE instead of null.
inline HANDLE NullIfInvalid(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? nullptr : handle; }

// Lets a function's out-parameter fill an owner: RegOpenKeyEx(..., Out(key)). The owner is filled at the end of the
// full expression, so it cannot be tested in the same one.
template <class Owner>
class Out {
 public:
  explicit Out(Owner& owner) : m_owner(owner) {}
  Out(const Out&) = delete;
  ~Out() { m_owner.reset(m_handle); }
  operator typename Owner::pointer *() { return &m_handle; }

 private:
  Owner& m_owner;
  typename Owner::pointer m_handle = nullptr;
};

// Selects a bitmap, font, pen or brush into a device context for the length of a scope.
class [[nodiscard]] SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_former(SelectObject(dc, object)) {}
  SelectedObject(const SelectedObject&) = delete;
  ~SelectedObject() { SelectObject(m_dc, m_former); }

 private:
  HDC m_dc;
  HGDIOBJ m_former;
};

// The device context of a window's client area, or of the screen for no window.
class CClientDC {
 public:
  explicit CClientDC(HWND window) : m_window(window), m_dc(GetDC(window)) {}
  CClientDC(const CClientDC&) = delete;
  ~CClientDC() { ReleaseDC(m_window, m_dc); }
  operator HDC() const { return m_dc; }

 private:
  HWND m_window;
  HDC m_dc;
};

class CPaintDC {
 public:
  explicit CPaintDC(HWND window) : m_window(window) { BeginPaint(window, &m_paint); }
  CPaintDC(const CPaintDC&) = delete;
  ~CPaintDC() { EndPaint(m_window, &m_paint); }
  operator HDC() const { return m_paint.hdc; }

 private:
  HWND m_window;
  PAINTSTRUCT m_paint{};
};

// The module that this code is linked into, and whose resources it uses.
HINSTANCE ModuleInstance();
