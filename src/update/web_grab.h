// Fetches a web page while the calling thread waits.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

class CWebGrabSession;

class CWebGrab {
 public:
  static constexpr size_t kLargestPage = 1 << 20;

  // The limit is for a whole fetch, from the look-up of the name to the last byte.
  explicit CWebGrab(std::chrono::milliseconds timeLimit = std::chrono::seconds(5)) : m_timeLimit(timeLimit) {}

  // The body, whatever the status that came with it, and never from the cache.
  std::optional<std::string> GetPage(const std::string& url);

  bool Initialize();
  void Close() { m_session.reset(); }

 private:
  std::chrono::milliseconds m_timeLimit;
  std::shared_ptr<CWebGrabSession> m_session;  // shared with a fetch that was given up
};

class CQueryParam {
 public:
  CQueryParam(std::string page, std::string query) : m_page(std::move(page)), m_query(std::move(query)) {}

  // Shows the wait cursor meanwhile. Without a page address it fails at once.
  std::optional<std::string> Send() const;

 private:
  std::string m_page;
  std::string m_query;
};
