#include "browser/thumbnails/worker.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "browser/thumbnails/cache_file.h"
#include "framework/error.h"
#include "framework/file.h"
#include "framework/mailbox.h"
#include "framework/path.h"
#include "imagekit/budget.h"
#include "resources/messages.h"
#include "resources/names.h"

namespace {

// A thread that takes longer is stuck, perhaps on a server that has gone, and must not hold up other folders.
constexpr DWORD kPatienceWithWriter = 5000, kPatienceWithWorker = 2000;

void WaitForThread(const SharedThread& thread, DWORD patience) {
  if (thread) WaitForSingleObject(thread.get(), patience);
}

// What the cache held, or one file made.
struct Delivery {
  bool fromCache;
  std::vector<ThumbnailResult> results;
};

}  // namespace

// The jobs go one way under the lock, the results the other way through the box.
struct ThumbnailWorker::Shared {
  explicit Shared(HWND pane)
      : results([pane](const Delivery&) { return pane && PostMessage(pane, WM_THUMBNAIL_RESULTS, 0, 0); }) {}

  [[nodiscard]] std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex); }

  std::mutex mutex;
  CEvent changed{CEvent::Mode::kAutoReset};
  bool stopped = false;
  std::atomic<bool> loadsStopped = false;  // breaks off the picture being decoded
  std::deque<ThumbnailJob> jobs;
  Mailbox<Delivery> results;
};

class ThumbnailWorker::Routine {
 public:
  Routine(std::shared_ptr<Shared> shared, Parameters parameters)
      : m_shared(std::move(shared)), m_parameters(std::move(parameters)) {}

  // Its pictures take turns with those of the former worker, which breaks off its own once it is stopped.
  void operator()() {
    const imagekit::BackgroundLoads loads(m_shared->loadsStopped);
    WaitForThread(m_parameters.cacheWriter, kPatienceWithWriter);
    GuardQuietly([this] { TakeFromCache(); });
    QueueRemainingJobs();
    WaitForThread(m_parameters.formerWorker, kPatienceWithWorker);
    while (const std::optional<ThumbnailJob> job = AwaitJob()) Deliver(Make(*job));
  }

 private:
  bool IsStopped() {
    const auto lock = m_shared->Lock();
    return m_shared->stopped;
  }

  void TakeFromCache() {
    std::optional<std::vector<ThumbnailResult>> results = ReadCache();
    if (!results) return;
    std::unordered_set<uint64_t> done;
    for (const ThumbnailResult& result : *results) done.insert(result.job.ticket);
    std::erase_if(m_parameters.jobs, [&done](const ThumbnailJob& job) { return done.contains(job.ticket); });
    m_shared->results.Put({.fromCache = true, .results = std::move(*results)});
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
    const auto lock = m_shared->Lock();
    for (ThumbnailJob& job : std::exchange(m_parameters.jobs, {})) m_shared->jobs.push_back(std::move(job));
  }

  // A wake-up that could not be posted is asked for again before the thread rests.
  std::optional<ThumbnailJob> AwaitJob() {
    for (;; WaitForSingleObject(m_shared->changed.Handle(), INFINITE)) {
      if (const auto lock = m_shared->Lock(); m_shared->stopped || !m_shared->jobs.empty()) return TakeJob();
      m_shared->results.Wake();
    }
  }

  // Under the lock. Nothing once the worker is to stop.
  std::optional<ThumbnailJob> TakeJob() {
    if (m_shared->stopped) return std::nullopt;
    ThumbnailJob job = std::move(m_shared->jobs.front());
    m_shared->jobs.pop_front();
    return job;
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

  void Deliver(ThumbnailResult result) { m_shared->results.Put({.fromCache = false, .results = {std::move(result)}}); }

  std::shared_ptr<Shared> m_shared;
  Parameters m_parameters;
};

ThumbnailWorker::ThumbnailWorker(Parameters parameters) : m_shared(std::make_shared<Shared>(parameters.pane)) {
  m_thread = StartThread(Routine(m_shared, std::move(parameters)));
}

// The box is closed first, so that nothing is posted to a pane that no longer listens.
ThumbnailWorker::~ThumbnailWorker() {
  m_shared->results.Close();
  m_shared->loadsStopped = true;
  const auto lock = m_shared->Lock();
  m_shared->stopped = true;
  m_shared->changed.Set();
}

void ThumbnailWorker::Add(const std::vector<ThumbnailJob>& jobs) {
  const auto lock = m_shared->Lock();
  m_shared->jobs.insert(m_shared->jobs.begin(), jobs.begin(), jobs.end());
  m_shared->changed.Set();
}

ThumbnailResults ThumbnailWorker::TakeResults() {
  ThumbnailResults taken;
  for (Delivery& delivery : m_shared->results.TakeAll()) {
    if (delivery.fromCache)
      taken.cached = std::move(delivery.results);
    else
      std::ranges::move(delivery.results, std::back_inserter(taken.made));
  }
  return taken;
}
