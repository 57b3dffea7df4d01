/*
 * Converts between the ANSI code page and UTF-16 through the Windows API, compares and folds names
 * without regard to case, and loads texts from the string table. The conversions pass explicit
 * lengths, so they need no terminating zero and keep zeros inside a text.
 */
#include "framework/ansi.h"

#include <windows.h>
#include <mbstring.h>

#include "framework/handle.h"

std::wstring ToWide(std::string_view text) {
  const int length = static_cast<int>(text.size());
  // One byte gives at most one UTF-16 unit, so the buffer is large enough for a single call, and
  // the resize cuts it to what was written.
  std::wstring wide(text.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), length));
  return wide;
}

std::string ToAnsi(std::wstring_view text) {
  // A look-alike for a character that the code page lacks could turn one file's name into another's.
  const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  // Called twice, first without a buffer to learn the size. Under UTF-8 the flag has to be left
  // out, since the call fails with it.
  const auto convert = [text, flags](char* buffer, size_t size) {
    return WideCharToMultiByte(CP_ACP, flags, text.data(), static_cast<int>(text.size()), buffer,
                               static_cast<int>(size), nullptr, nullptr);
  };
  std::string ansi(convert(nullptr, 0), '\0');
  convert(ansi.data(), ansi.size());
  return ansi;
}

int CompareNoCase(const std::string& a, const std::string& b) {
  return _mbsicmp(reinterpret_cast<const unsigned char*>(a.c_str()), reinterpret_cast<const unsigned char*>(b.c_str()));
}

std::string FoldCase(std::string text) {
  CharUpperBuff(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

std::string LoadResourceString(unsigned id) {
  char text[256];
  // LoadString returns the number of characters copied, zero for a missing entry. Longer texts are
  // cut to 255.
  return {text, static_cast<size_t>(LoadString(ModuleInstance(), id, text, sizeof text))};
}
