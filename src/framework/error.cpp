/*
 * Turns the exception being handled into a status, a message box or a counted note. The functions
 * that inspect it rethrow it with a bare throw, which outside a catch block would end the process.
 * Notes gather in one locked record, which is emptied when it is taken.
 */
#include "framework/error.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <utility>

#include "framework/ansi.h"
#include "framework/text.h"
#include "resources/resource.h"

namespace {

// Nothing here allocates, or needs constructing or destroying: a drop may come from a thread that ends while the
// module unloads, or for want of memory.
struct DropCount {
  SRWLOCK lock = SRWLOCK_INIT;
  long count = 0;
  char last[256] = "";

  void Add(long dropped, std::string_view what) noexcept {
    AcquireSRWLockExclusive(&lock);
    count += dropped;
    // A text of 300 bytes keeps its first 255, leaving room for the terminator.
    const size_t length = std::min(what.size(), sizeof last - 1);
    std::copy_n(what.data(), length, last);
    last[length] = '\0';
    ReleaseSRWLockExclusive(&lock);
  }
};

constinit DropCount g_dropped;

std::string_view WhatOfCurrentException() noexcept {
  try {
    throw;
  } catch (const std::exception& error) {
    // The view points into the exception, so it is good only while the caller's catch block keeps
    // that alive.
    return error.what();
  } catch (...) {
    return "An exception of no standard type";
  }
}

}  // namespace

void NoteDroppedFailure() noexcept { g_dropped.Add(1, WhatOfCurrentException()); }

DroppedFailures TakeDroppedFailures() {
  // Copied to the stack first, so that the string, whose allocation may throw, is built after the
  // lock is released.
  char last[sizeof g_dropped.last];
  AcquireSRWLockExclusive(&g_dropped.lock);
  const long count = std::exchange(g_dropped.count, 0);
  std::ranges::copy(g_dropped.last, last);
  g_dropped.last[0] = '\0';
  ReleaseSRWLockExclusive(&g_dropped.lock);
  return {count, last};
}

void AddDroppedFailures(const DroppedFailures& dropped) noexcept {
  // Without the test, an empty report would overwrite the last text.
  if (dropped.count) g_dropped.Add(dropped.count, dropped.last);
}

COleException::COleException(HRESULT status) : COleException(status, SystemErrorText(status)) {}

std::string SystemErrorText(DWORD code) {
  char text[512];
  // Without IGNORE_INSERTS, a message with placeholders such as %1 would look for arguments that
  // are not passed.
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
  // What is no std::exception passes both handlers and is counted as dropped, as is a failure to
  // show the box.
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
