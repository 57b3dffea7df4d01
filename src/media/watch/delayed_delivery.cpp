#include "media/watch/delayed_delivery.h"

#include "framework/error.h"
#include "framework/window.h"
#include "resources/messages.h"

// One hidden window serves all watches, for as long as there are any.
class CDelayedNotificationWindow final : public CWnd {
 public:
  static std::shared_ptr<CDelayedNotificationWindow> Shared() {
    static std::weak_ptr<CDelayedNotificationWindow> shared;
    auto window = shared.lock();
    if (!window || !window->Handle()) shared = window = std::make_shared<CDelayedNotificationWindow>();
    return window;
  }

  CDelayedNotificationWindow() {
    static const WindowClass windowClass("Delayed_Message_Sender", static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    BindMessage(WM_DELAYED_NOTIFICATION, &CDelayedNotificationWindow::OnNotification);
    Create(nullptr, {.className = windowClass.Name(), .text = "DelayedWnd", .style = 0});
  }

  void Add(const std::shared_ptr<CDelayedDirectoryChangeHandler>& receiver) {
    std::erase_if(m_receivers, [](const auto& entry) { return entry.second.expired(); });
    m_receivers[receiver->Notifier().get()] = receiver;
  }

 private:
  // The sender may be long gone, so its address is only a key.
  void OnNotification(WPARAM, const CDelayedNotifier* sender) {
    const auto found = m_receivers.find(sender);
    if (found == m_receivers.end()) return;
    if (const auto receiver = found->second.lock()) receiver->DeliverBatch();
  }

  std::map<const CDelayedNotifier*, std::weak_ptr<CDelayedDirectoryChangeHandler>> m_receivers;
};

CDelayedNotifier::CDelayedNotifier(HWND window, std::string directory)
    : m_directory(std::move(directory)), m_records([this, window](const DirChangeRecord&) {
        return window && PostMessage(window, WM_DELAYED_NOTIFICATION, 0, PackParameter(this));
      }) {}

void CDelayedNotifier::Put(DirChangeRecord record) {
  m_records.Edit([&](std::deque<DirChangeRecord>& records) {
    if (record.IsFileChange() && records.size() >= kCapacity) {
      std::erase_if(records, [](const auto& waiting) { return waiting.IsFileChange(); });
      record = {ChangeKind::kLost, m_directory};
    }
    // One fresh listing, the last, makes up for any number of losses.
    if (record.kind == ChangeKind::kLost)
      std::erase_if(records, [](const auto& waiting) { return waiting.kind == ChangeKind::kLost; });
    records.push_back(std::move(record));
  });
}

std::shared_ptr<CDelayedDirectoryChangeHandler> CDelayedDirectoryChangeHandler::Create(
    std::shared_ptr<CDirectoryChangeHandler> handler, const std::string& directory, ChangeFilter filter,
    std::function<void()> onReadError) {
  const auto delayed = std::make_shared<CDelayedDirectoryChangeHandler>(std::move(handler), directory,
                                                                        std::move(filter), std::move(onReadError));
  delayed->m_window->Add(delayed);
  return delayed;
}

CDelayedDirectoryChangeHandler::CDelayedDirectoryChangeHandler(std::shared_ptr<CDirectoryChangeHandler> handler,
                                                               const std::string& directory, ChangeFilter filter,
                                                               std::function<void()> onReadError)
    : m_handler(std::move(handler)),
      m_filter(std::move(filter)),
      m_window(CDelayedNotificationWindow::Shared()),
      m_notifier(std::make_shared<CDelayedNotifier>(m_window->Handle(), directory)),
      m_onReadError(std::move(onReadError)) {}

void CDelayedDirectoryChangeHandler::Close() {
  m_notifier->Close();
  m_onReadError = nullptr;
}

void CDelayedDirectoryChangeHandler::DiscardWaiting() {
  while (m_notifier->Take()) continue;
}

// The next wake-up call is asked for afterwards, so a handler that pumps messages is not entered again.
void CDelayedDirectoryChangeHandler::DeliverBatch() {
  constexpr int kBatchSize = 32;  // the host's posted messages get their turn in between
  for (int count = 0; count < kBatchSize && DeliverNext();) ++count;
  m_notifier->Rearm();
}

void CDelayedDirectoryChangeHandler::DeliverStop() {
  while (DeliverNext()) continue;
  Deliver({ChangeKind::kWatchStopped, m_notifier->Directory()});
}

bool CDelayedDirectoryChangeHandler::DeliverNext() {
  const std::optional<DirChangeRecord> record = m_notifier->Take();
  if (record) Deliver(*record);
  return record.has_value();
}

void CDelayedDirectoryChangeHandler::Deliver(const DirChangeRecord& record) noexcept {
  const auto askHandler = [&] { return m_handler->FilterNotification(record.kind, record.path, record.newPath); };
  const bool delivered = GuardQuietly([&] {
    if (record.kind == ChangeKind::kReadError && m_onReadError) std::exchange(m_onReadError, nullptr)();
    if (m_filter.Passes(record, askHandler)) CallHandler(record);
  });
  if (delivered || record.kind != ChangeKind::kWatchStopped) return;
  MessageBeep(MB_OK);
  MessageBeep(MB_OK);
}

void CDelayedDirectoryChangeHandler::CallHandler(const DirChangeRecord& record) {
  switch (record.kind) {
    case ChangeKind::kAdded: return m_handler->OnFileAdded(record.path);
    case ChangeKind::kRemoved: return m_handler->OnFileRemoved(record.path);
    case ChangeKind::kModified: return m_handler->OnFileModified(record.path);
    case ChangeKind::kRenamed: return m_handler->OnFileRenamed(record.path, record.newPath);
    case ChangeKind::kReadError: return m_handler->OnReadError(record.code, record.path);
    case ChangeKind::kWatchStarted: return m_handler->OnWatchStarted(record.code, record.path);
    case ChangeKind::kWatchStopped: return m_handler->OnWatchStopped(record.path);
    case ChangeKind::kLost: return m_handler->OnChangesLost(record.path);
  }
}
