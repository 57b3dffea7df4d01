// Makes posts of one window message fail, as a full queue or a window that has gone would make them fail.
#pragma once

#include <windows.h>

#include <atomic>

#include "tests/support/import_patch.h"

// While it lives, the next `count` posts of the message from this program, or from the module given, return FALSE
// unsent. It takes the place of PostMessageA in the import table, so it reaches every library linked into the program
// or the module.
class FailingPosts {
 public:
  FailingPosts(UINT message, int count, HMODULE image = GetModuleHandle(nullptr))
      : m_patch((Arm(message, count), image), "user32.dll", "PostMessageA", reinterpret_cast<void*>(&Post)) {}
  FailingPosts(const FailingPosts&) = delete;

  int Failed() const { return s_failed; }

 private:
  using Poster = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

  static void Arm(UINT message, int count) {
    s_message = message;
    s_toFail = count;
    s_failed = 0;
    s_real = &PostMessageA;
  }

  static BOOL WINAPI Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == s_message && s_toFail.fetch_sub(1) > 0) {
      ++s_failed;
      return FALSE;
    }
    return s_real(window, message, wParam, lParam);
  }

  static inline UINT s_message = 0;
  static inline std::atomic<int> s_toFail = 0;
  static inline std::atomic<int> s_failed = 0;
  static inline Poster s_real = nullptr;
  const ImportPatch m_patch;
};
