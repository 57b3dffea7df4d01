#include "framework/error.h"

#include <new>

#include "framework/ansi.h"
#include "framework/text.h"
#include "resources/resource.h"

COleException::COleException(HRESULT status) : COleException(status, SystemErrorText(status)) {}

std::string SystemErrorText(DWORD code) {
  char text[512];
  const DWORD length = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                     sizeof text, nullptr);
  return length ? TrimRight({text, length}) : Format("Error 0x%08lX", code);
}

HRESULT StatusOfCurrentException() noexcept {
  try {
    throw;
  } catch (const COleException& error) {
    return error.Status();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

void ReportCurrentException(HWND owner) noexcept {
  GuardQuietly([owner] {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      ShowMessage(owner, SystemErrorText(ERROR_OUTOFMEMORY), MB_OK | MB_ICONEXCLAMATION);
    } catch (const std::exception& error) {
      ShowMessage(owner, error.what(), MB_OK | MB_ICONEXCLAMATION);
    }
  });
}

int ShowMessage(HWND owner, const std::string& text, UINT style) {
  const HWND root = IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : GetActiveWindow();
  return MessageBox(root, text.c_str(), LoadResourceString(IDS_APP_TITLE).c_str(), style);
}
