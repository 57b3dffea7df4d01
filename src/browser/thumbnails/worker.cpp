#include "browser/thumbnails/worker.h"

#include <deque>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "browser/thumbnails/cache_file.h"
#include "framework/error.h"
#include "framework/file.h"
#include "framework/path.h"
#include "resources/messages.h"
#include "resources/names.h"

namespace {

// A thread that takes longer is stuck, perhaps on a server that has gone, and must not hold up other folders.
constexpr DWORD kPatienceWithWriter = 5000, kPatienceWithWorker = 2000;

void WaitForThread(const SharedThread& thread, DWORD patience) {
  if (thread) WaitForSingleObject(thread.get(), patience);
}

}  // namespace

struct ThumbnailWorker::Mailbox {
  [[nodiscard]] std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex); }

  std::mutex mutex;
  CEvent changed{CEvent::Mode::kAutoReset};
  HWND pane = nullptr;  // null once the worker is to stop
  std::deque<ThumbnailJob> jobs;
  std::optional<std::vector<ThumbnailResult>> cached;
  std::vector<ThumbnailResult> made;
  bool announced = false;
};

class ThumbnailWorker::Routine {
 public:
  Routine(std::shared_ptr<Mailbox> mailbox, Parameters parameters)
      : m_mailbox(std::move(mailbox)), m_parameters(std::move(parameters)) {}

  void operator()() {
    WaitForThread(m_parameters.cacheWriter, kPatienceWithWriter);
    GuardQuietly([this] { TakeFromCache(); });
    QueueRemainingJobs();
    WaitForThread(m_parameters.formerWorker, kPatienceWithWorker);
    while (const std::optional<ThumbnailJob> job = AwaitJob()) Deliver(Make(*job));
  }

 private:
  bool IsStopped() {
    const auto lock = m_mailbox->Lock();
    return !m_mailbox->pane;
  }

  void TakeFromCache() {
    std::optional<std::vector<ThumbnailResult>> results = ReadCache();
    if (!results) return;
    std::unordered_set<uint64_t> done;
    for (const ThumbnailResult& result : *results) done.insert(result.job.ticket);
    std::erase_if(m_parameters.jobs, [&done](const ThumbnailJob& job) { return done.contains(job.ticket); });

    const auto lock = m_mailbox->Lock();
    m_mailbox->cached = std::move(results);
    Post(WM_THUMBNAIL_IMAGE_LIST);
  }

  std::optional<std::vector<ThumbnailResult>> ReadCache() {
    if (m_parameters.folder.empty()) return std::nullopt;
    std::optional<CFile> file = CFile::Open(JoinPath(m_parameters.folder, fixed_path::kThumbnailCache));
    if (!file) return std::nullopt;

    std::unordered_map<std::string, const ThumbnailJob*> jobs;
    for (const ThumbnailJob& job : m_parameters.jobs) jobs.emplace(GetFileNameExt(job.path), &job);
    const auto entries = ReadThumbnailCache(*file, [&](const CacheEntry& entry) {
      const auto found = jobs.find(entry.name);
      return found != jobs.end() && static_cast<int32_t>(found->second->modificationTime) == entry.modificationTime &&
             !IsStopped();
    });
    if (!entries) return std::nullopt;

    std::vector<ThumbnailResult> results;
    for (const CacheEntry& entry : *entries) results.push_back({*jobs[entry.name], {.thumbnail = entry.thumbnail}});
    return results;
  }

  void QueueRemainingJobs() {
    const auto lock = m_mailbox->Lock();
    for (ThumbnailJob& job : std::exchange(m_parameters.jobs, {})) m_mailbox->jobs.push_back(std::move(job));
  }

  std::optional<ThumbnailJob> AwaitJob() {
    for (;; WaitForSingleObject(m_mailbox->changed.Handle(), INFINITE)) {
      const auto lock = m_mailbox->Lock();
      if (!m_mailbox->pane) return std::nullopt;
      if (m_mailbox->jobs.empty()) continue;
      ThumbnailJob job = std::move(m_mailbox->jobs.front());
      m_mailbox->jobs.pop_front();
      return job;
    }
  }

  // The time is taken first: should the file change meanwhile, the cached time is too old and never too new.
  ThumbnailResult Make(const ThumbnailJob& job) const {
    ThumbnailResult result{job};
    if (const std::optional<FileStatus> status = GetFileStatus(job.path)) {
      result.job.modificationTime = ToUnixTime(status->modified);
      GuardQuietly([&] { result.made = m_parameters.make(job.kind, job.path); });
    }
    return result;
  }

  // The message queue is the host's, and limited: while the host is busy, we keep to one place in it.
  void Deliver(ThumbnailResult result) {
    const UINT message = result.made.thumbnail ? WM_THUMBNAIL_BITMAPS : WM_THUMBNAIL_NONE;
    const auto lock = m_mailbox->Lock();
    m_mailbox->made.push_back(std::move(result));
    if (!m_mailbox->announced) m_mailbox->announced = Post(message);
  }

  // Under the lock.
  bool Post(UINT message) const { return m_mailbox->pane && PostMessage(m_mailbox->pane, message, 0, 0); }

  std::shared_ptr<Mailbox> m_mailbox;
  Parameters m_parameters;
};

ThumbnailWorker::ThumbnailWorker(Parameters parameters) : m_mailbox(std::make_shared<Mailbox>()) {
  m_mailbox->pane = parameters.pane;
  m_thread = StartThread(Routine(m_mailbox, std::move(parameters)));
}

ThumbnailWorker::~ThumbnailWorker() {
  const auto lock = m_mailbox->Lock();
  m_mailbox->pane = nullptr;
  m_mailbox->changed.Set();
}

void ThumbnailWorker::Add(const std::vector<ThumbnailJob>& jobs) {
  const auto lock = m_mailbox->Lock();
  m_mailbox->jobs.insert(m_mailbox->jobs.begin(), jobs.begin(), jobs.end());
  m_mailbox->changed.Set();
}

std::optional<std::vector<ThumbnailResult>> ThumbnailWorker::TakeCached() {
  const auto lock = m_mailbox->Lock();
  return std::exchange(m_mailbox->cached, std::nullopt);
}

std::vector<ThumbnailResult> ThumbnailWorker::TakeMade() {
  const auto lock = m_mailbox->Lock();
  m_mailbox->announced = false;
  return std::exchange(m_mailbox->made, {});
}
