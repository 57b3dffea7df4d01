#include "update/web_grab.h"

#include <windows.h>
#include <wininet.h>

#include "framework/thread.h"
#include "framework/window.h"
#include "resources/names.h"

namespace {

using Clock = std::chrono::steady_clock;
using UniqueInternet = Unique<HINTERNET, InternetCloseHandle>;

std::optional<std::string> ReadBody(HINTERNET page, Clock::time_point deadline) {
  std::string body;
  while (body.size() <= CWebGrab::kLargestPage && Clock::now() < deadline) {
    char block[4095];
    DWORD size = 0;
    if (!InternetReadFile(page, block, sizeof block, &size)) break;
    if (size == 0) return body;
    body.append(block, size);
  }
  return std::nullopt;
}

}  // namespace

class CWebGrabSession {
 public:
  explicit CWebGrabSession(DWORD timeout)
      : m_handle(InternetOpen(kProductName, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)) {
    // Without a handle the options would be set for the whole process.
    if (!IsOpen()) return;
    for (const DWORD option :
         {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
      InternetSetOption(m_handle.get(), option, &timeout, sizeof timeout);
  }

  bool IsOpen() const { return m_handle != nullptr; }

  std::optional<std::string> Fetch(const std::string& url, Clock::time_point deadline) const {
    constexpr DWORD kFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_TRANSFER_BINARY;
    const UniqueInternet page(InternetOpenUrl(m_handle.get(), url.c_str(), nullptr, 0, kFlags, 1));
    return page ? ReadBody(page.get(), deadline) : std::nullopt;
  }

 private:
  UniqueInternet m_handle;
};

bool CWebGrab::Initialize() {
  m_session = std::make_shared<CWebGrabSession>(static_cast<DWORD>(m_timeLimit.count()));
  if (!m_session->IsOpen()) Close();
  return m_session != nullptr;
}

// The system's time-outs cover neither the look-up of a name nor a server that trickles, so the fetch runs on a thread
// that we can stop waiting for. One that is given up ends by itself.
std::optional<std::string> CWebGrab::GetPage(const std::string& url) {
  if (!m_session && !Initialize()) return std::nullopt;
  const auto body = std::make_shared<std::optional<std::string>>();
  const UniqueHandle worker = StartThread([body, url, session = m_session, deadline = Clock::now() + m_timeLimit] {
    *body = session->Fetch(url, deadline);
  });
  if (!worker || !WaitAnsweringSentMessages(worker.get(), static_cast<DWORD>(m_timeLimit.count()))) return std::nullopt;
  return std::move(*body);
}

std::optional<std::string> CQueryParam::Send() const {
  if (m_page.empty()) return std::nullopt;
  const CWaitCursor waitCursor;
  return CWebGrab().GetPage(m_page + '?' + m_query);
}
