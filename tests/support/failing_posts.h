// Makes posts of one window message fail, as a full queue or a window that has gone would make them fail.
#pragma once

#include <windows.h>

#include <atomic>

// While it lives, the next `count` posts of the message from this program return FALSE unsent. It takes the place of
// PostMessageA in the program's import table, so it reaches every library linked into the program.
class FailingPosts {
 public:
  FailingPosts(UINT message, int count) : m_slot(ImportSlot()) {
    s_message = message;
    s_toFail = count;
    s_failed = 0;
    s_real = reinterpret_cast<Poster>(*m_slot);
    Patch(reinterpret_cast<void*>(&Post));
  }
  FailingPosts(const FailingPosts&) = delete;
  ~FailingPosts() { Patch(reinterpret_cast<void*>(s_real)); }

  int Failed() const { return s_failed; }

 private:
  using Poster = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

  static BOOL WINAPI Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == s_message && s_toFail.fetch_sub(1) > 0) {
      ++s_failed;
      return FALSE;
    }
    return s_real(window, message, wParam, lParam);
  }

  static void** ImportSlot() {
    auto* const base = reinterpret_cast<BYTE*>(GetModuleHandle(nullptr));
    const auto& headers =
        *reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    void* const target = reinterpret_cast<void*>(GetProcAddress(GetModuleHandle("user32.dll"), "PostMessageA"));
    auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
    for (; module->Name; ++module) {
      for (auto* slot = reinterpret_cast<void**>(base + module->FirstThunk); *slot; ++slot)
        if (*slot == target) return slot;
    }
    return nullptr;
  }

  void Patch(void* function) {
    DWORD former = 0;
    VirtualProtect(m_slot, sizeof *m_slot, PAGE_READWRITE, &former);
    *m_slot = function;
    VirtualProtect(m_slot, sizeof *m_slot, former, &former);
  }

  static inline UINT s_message = 0;
  static inline std::atomic<int> s_toFail = 0;
  static inline std::atomic<int> s_failed = 0;
  static inline Poster s_real = nullptr;
  void** const m_slot;
};
