#include "module/background_clip.h"

#include <mutex>

#include "framework/deadline.h"
#include "framework/error.h"
#include "framework/file.h"
#include "framework/scope.h"
#include "framework/text.h"
#include "framework/thread.h"
#include "media/clips/clip_names.h"
#include "media/clips/clip_player.h"

using imagekit::Image;
using imagekit::Size;

namespace {

struct GrabRequest {
  std::string path;
  bool withMatte = false;
  int frame = 0;
  Size size;
};

// What must stay as it is for an open file to be the one at its path.
struct SourceFile {
  std::string path;
  uint64_t size = 0;
  FILETIME modified{};

  bool operator==(const SourceFile& other) const {
    return path == other.path && size == other.size && CompareFileTime(&modified, &other.modified) == 0;
  }
};

std::optional<SourceFile> Identify(const std::string& path) {
  const std::optional<FileStatus> status = GetFileStatus(path);
  if (!status || status->IsFolder()) return std::nullopt;
  return SourceFile{path, status->size, status->modified};
}

struct Sources {
  std::optional<SourceFile> clip;
  std::optional<SourceFile> matte;

  bool operator==(const Sources&) const = default;
};

Sources IdentifySources(const std::string& path, bool withMatte) {
  const std::optional<std::string> mattePath = withMatte ? GetMatteFileName(path, true) : std::nullopt;
  return {Identify(path), mattePath ? Identify(*mattePath) : std::nullopt};
}

// A clip and its matte, open for as long as their files stay the same. One thread makes, uses and destroys it.
class OpenClip {
 public:
  std::optional<Image> Grab(const GrabRequest& request, Bytes memory) {
    if (!Follow(request.path, request.withMatte)) return std::nullopt;
    m_clip->SetCurrentFrame(request.frame);
    GrabbedFrame grabbed{std::move(memory)};
    if (!m_clip->GrabFrame(grabbed, request.size.width, request.size.height, 4)) return std::nullopt;
    return Image(std::move(grabbed.pixels), request.size, 32);
  }

  void Close() {
    m_clip.reset();
    m_matte.reset();
  }

 private:
  bool Follow(const std::string& path, bool withMatte) {
    Sources sources = IdentifySources(path, withMatte);
    if (m_clip && sources == m_sources) return true;
    // The files before are closed first, since they may be the ones to open.
    Close();
    auto clip = std::make_unique<ClipPlayer>();
    if (!sources.clip || !clip->OpenFile(path)) return false;
    auto matte = std::make_unique<ClipPlayer>();
    if (sources.matte && matte->OpenFile(sources.matte->path)) clip->SetMatte(matte.get());
    m_sources = std::move(sources);
    m_matte = std::move(matte);
    m_clip = std::move(clip);
    return true;
  }

  Sources m_sources;
  // The clip refers to the matte, so it goes first.
  std::unique_ptr<ClipPlayer> m_matte;
  std::unique_ptr<ClipPlayer> m_clip;
};

}  // namespace

// One grab at a time crosses. A grab that is given up leaves the thread busy with it until its file answers; its
// answer is then dropped.
struct BackgroundClip::Exchange {
  CEvent asked{CEvent::Mode::kAutoReset};
  CEvent answered{CEvent::Mode::kAutoReset};
  CEvent released;
  std::mutex lock;
  // Under the lock.
  bool busy = false;
  GrabRequest request;
  std::optional<Image> answer;
  Bytes spare;
};

namespace {

// A clip on a share that has gone can keep its reader for minutes, while the host waits for the render.
constexpr DWORD kGrabLimit = 5000;

std::optional<Image> GrabOnce(OpenClip& clip, const GrabRequest& request, Bytes memory) {
  std::optional<Image> answer;
  // The clip may be damaged in a way that its first frames did not show.
  if (!GuardQuietly([&] { answer = clip.Grab(request, std::move(memory)); })) clip.Close();
  return answer;
}

void Serve(BackgroundClip::Exchange& exchange) {
  OpenClip clip;
  const HANDLE events[] = {exchange.released.Handle(), exchange.asked.Handle()};
  while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    std::unique_lock lock(exchange.lock);
    const GrabRequest request = exchange.request;
    Bytes memory = std::move(exchange.spare);
    lock.unlock();
    std::optional<Image> answer = GrabOnce(clip, request, std::move(memory));
    lock.lock();
    exchange.answer = std::move(answer);
    exchange.busy = false;
    // Under the lock, so that the next request can tell that no answer of an earlier one is on its way.
    exchange.answered.Set();
  }
}

[[noreturn]] void RaiseUnanswered(bool stillBusy) {
  throw COleDispatchException(
      E_FAIL, stillBusy ? "The background clip is still being read for an earlier frame"
                        : Format("The background clip gave no frame within %lu seconds", kGrabLimit / 1000));
}

// A request that finds the thread still busy with a grab that was given up fails at once, not behind it.
void Ask(BackgroundClip::Exchange& exchange, const GrabRequest& request) {
  {
    const std::scoped_lock lock(exchange.lock);
    if (exchange.busy) RaiseUnanswered(true);
    exchange.busy = true;
    exchange.request = request;
    exchange.answer.reset();
    exchange.answered.Reset();
  }
  exchange.asked.Set();
}

std::optional<Image> TakeAnswer(BackgroundClip::Exchange& exchange) {
  const std::scoped_lock lock(exchange.lock);
  return std::exchange(exchange.answer, std::nullopt);
}

}  // namespace

BackgroundClip::BackgroundClip() : m_exchange(std::make_shared<Exchange>()) {
  m_turn.Set();
  m_thread = StartThread([exchange = m_exchange] { Serve(*exchange); });
}

BackgroundClip::~BackgroundClip() { m_exchange->released.Set(); }

std::optional<Image> BackgroundClip::Grab(const std::string& path, bool withMatte, int frame, Size size) {
  const GrabRequest request{path, withMatte, frame, size};
  {
    const Deadline deadline(kGrabLimit);
    if (WaitForSingleObject(m_turn.Handle(), kGrabLimit) != WAIT_OBJECT_0) RaiseUnanswered(false);
    const ScopeExit giveTurn([this] { m_turn.Set(); });
    if (m_thread) {
      Ask(*m_exchange, request);
      const HANDLE ends[] = {m_exchange->answered.Handle(), m_thread.get()};
      switch (WaitForMultipleObjects(2, ends, FALSE, deadline.Left())) {
        case WAIT_OBJECT_0: return TakeAnswer(*m_exchange);
        case WAIT_TIMEOUT: RaiseUnanswered(false);
      }
      m_thread.reset();
    }
  }
  // Without a thread of its own, each grab opens the clip anew on the caller's.
  return OpenClip().Grab(request, {});
}

void BackgroundClip::GiveBack(Image frame) {
  const std::scoped_lock lock(m_exchange->lock);
  m_exchange->spare = std::move(frame).TakePixels();
}
