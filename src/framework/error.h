// Exceptions, and the guards that stop them wherever the system calls into the module. An exception that reached a
// system frame would end the host.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

// A failed COM call.
class COleException : public std::runtime_error {
 public:
  explicit COleException(HRESULT status);
  COleException(HRESULT status, const std::string& description) : runtime_error(description), m_status(status) {}
  HRESULT Status() const { return m_status; }

 private:
  HRESULT m_status;
};

// An exception that an automation object raised; what() is its description.
class COleDispatchException : public COleException {
 public:
  COleDispatchException(HRESULT status, const std::string& description) : COleException(status, description) {}
};

inline void ThrowIfFailed(HRESULT status) {
  if (FAILED(status)) throw COleException(status);
}

// The system's own words for an error code or an HRESULT.
std::string SystemErrorText(DWORD code);

// These two are called inside a catch block.
HRESULT StatusOfCurrentException() noexcept;
void ReportCurrentException(HWND owner) noexcept;

// For a COM method: an exception becomes its status.
template <class Body>
HRESULT GuardCom(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return StatusOfCurrentException();
  }
}

// Every guard that has nobody to tell passes what it drops here. The product only counts; a test fails on a drop that
// it did not expect. Called inside the catch block.
void NoteDroppedFailure() noexcept;

struct DroppedFailures {
  long count = 0;
  std::string last;  // what() of the newest, cut short
};
// What was dropped since the last call.
DroppedFailures TakeDroppedFailures();
// For a test host: what a module that it loaded dropped counts as dropped here.
void AddDroppedFailures(const DroppedFailures& dropped) noexcept;

// For a thread, a callback or a clean-up that has nobody to tell: false when the body raised.
template <class Body>
bool GuardQuietly(Body&& body) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    NoteDroppedFailure();
    return false;
  }
}

// A message box under the product's name. It belongs to the top-level window above `owner`, or without one to the
// thread's active window.
int ShowMessage(HWND owner, const std::string& text, UINT style = MB_OK);
